/*
 * Builds the index once under call_once; later calls reuse it.
 */
#include "app/loaded_file.h"

namespace varnel::app {

config::IndexedDocument LoadedFile::indexed() const {
  std::call_once(built_, [this] { index_ = build_(doc_); });
  return config::IndexedDocument{id_, doc_, *index_};
}

}  // namespace varnel::app
