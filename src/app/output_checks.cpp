/*
 * Enforces output bounds by throwing OperationError with a refusal text; a cut preview is
 * previewLimit bytes plus excerptNote, so slightly longer than previewLimit.
 */
#include "app/output_checks.h"

#include "app/app.h"
#include "model/text.h"

namespace varnel::app {

std::string previewCut(std::string report) {
  if (report.size() <= previewLimit) return report;
  report.resize(previewLimit);
  report += excerptNote;
  return report;
}

void checkOutputSize(std::size_t bytes) {
  if (bytes > outputLimit) throw OperationError(refusal::outputTooLarge);
}

void checkTypedDestination(const std::string& destination) {
  // Accepts only absolute paths: "out.json" or "  " is refused.
  if (config::isBlank(destination) || !destination.starts_with('/')) throw OperationError(refusal::fullOutputPath);
}

void checkTypedOutput(std::string_view bytes, const std::string& destination) {
  checkOutputSize(bytes.size());
  checkTypedDestination(destination);
}

}  // namespace varnel::app
