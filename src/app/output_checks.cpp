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

void checkTypedOutput(std::string_view bytes, const std::string& destination) {
  if (bytes.size() > outputLimit) throw OperationError(refusal::outputTooLarge);
  if (config::isBlank(destination) || !destination.starts_with('/')) throw OperationError(refusal::fullOutputPath);
}

}  // namespace varnel::app
