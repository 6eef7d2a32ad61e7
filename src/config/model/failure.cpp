#include "model/failure.h"

#include "model/document.h"

namespace varnel::config {

namespace {

// The kind a first error of this code and message stands for; syntax for
// every error that is not about reading the file at all (a TOML duplicate,
// an invalid .env name). A reader's limits are syntax errors by code, and
// only their message sets them apart.
Failure failureFor(const Diagnostic& d) {
  if (d.Message == Message::structuralLimits) return Failure::structuralLimit;
  switch (d.Code) {
    case Code::format: return Failure::unsupportedFormat;
    case Code::encoding: return Failure::encoding;
    case Code::read: return Failure::unreadable;
    case Code::limit:
      return d.Message == Message::fileTooLarge ? Failure::sizeLimit : Failure::structuralLimit;
    default: return Failure::syntax;
  }
}

}  // namespace

Failure FailureOf(const Document& doc) {
  if (doc.Valid) return Failure::none;
  for (const Diagnostic& d : doc.Diagnostics) {
    if (d.Severity == Severity::error) return failureFor(d);
  }
  return Failure::syntax;
}

std::string_view Word(Failure failure) {
  switch (failure) {
    case Failure::none: return "";
    case Failure::syntax: return "syntax";
    case Failure::sizeLimit: return "size limit";
    case Failure::encoding: return "encoding";
    case Failure::structuralLimit: return "structural limit";
    case Failure::unreadable: return "unreadable";
    case Failure::unsupportedFormat: return "unsupported format";
  }
  return "";
}

}  // namespace varnel::config
