#include "storage/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "model/text.h"
#include "storage/file_descriptor.h"
#include "wire/json_writer.h"

namespace varnel::storage {

namespace {

constexpr const char* unreadable = "settings could not be read";

std::optional<std::string> platformConfigFolder(std::string& failure) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    if (*xdg != '/') {
      failure = "path in $XDG_CONFIG_HOME is relative";
      return std::nullopt;
    }
    return std::string(xdg);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    failure = "neither $XDG_CONFIG_HOME nor $HOME are defined";
    return std::nullopt;
  }
  return std::string(home) + "/.config";
}

std::string systemFailure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The value under `name`: matched exactly, else without regard to case.
const nlohmann::json* member(const nlohmann::json& object, const std::string& name) {
  if (auto it = object.find(name); it != object.end()) return &*it;
  const std::string folded = config::foldCase(name);
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (config::foldCase(it.key()) == folded) return &*it;
  }
  return nullptr;
}

// Reads one key into `field`; a value of another JSON type is an error. A
// JSON null leaves the field as it is.
template <typename T>
bool read(const nlohmann::json& object, const std::string& name, T& field) {
  const nlohmann::json* value = member(object, name);
  if (value == nullptr || value->is_null()) return true;
  if constexpr (std::is_same_v<T, bool>) {
    if (!value->is_boolean()) return false;
    field = value->get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value->is_string()) return false;
    field = value->get<std::string>();
  } else {
    if (!value->is_array()) return false;
    field.clear();
    for (const auto& item : *value) {
      if (!item.is_string()) return false;
      field.push_back(item.get<std::string>());
    }
  }
  return true;
}

std::optional<Settings> decode(const std::string& text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (!json.is_object()) return std::nullopt;
  Settings s = Default();
  const bool ok = read(json, "theme", s.Theme) && read(json, "maskSensitive", s.MaskSensitive) &&
                  read(json, "rememberRecent", s.RememberRecent) && read(json, "exportFormat", s.ExportFormat) &&
                  read(json, "recursive", s.Recursive) && read(json, "recent", s.Recent);
  if (!ok) return std::nullopt;
  return s;
}

// Larger than any file Save writes (15 paths of PATH_MAX bytes, each byte
// escaped as \u00xx): anything bigger is not a settings file.
constexpr std::size_t maxSettingsBytes = std::size_t(1) << 20;

struct FileText {
  bool missing = false;
  std::string text;
  Error failure;
};

// Only a regular file is read, opened without blocking: a pipe, a device or
// a link to one could hold up start-up for ever or never end.
FileText readWhole(const std::string& path) {
  FileText file;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      file.missing = true;
    else
      file.failure = systemFailure("cannot read", path);
    return file;
  }
  if (!S_ISREG(info.st_mode) || std::size_t(info.st_size) > maxSettingsBytes) {
    file.failure = unreadable;
    return file;
  }
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.open()) {
    if (errno == ENOENT)
      file.missing = true;
    else
      file.failure = systemFailure("cannot read", path);
    return file;
  }
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    file.failure = unreadable;
    return file;
  }
  // One byte more than the cap shows a file that grew past it meanwhile.
  file.text.resize(maxSettingsBytes + 1);
  std::size_t size = 0;
  while (size < file.text.size()) {
    const ssize_t n = ::read(fd.get(), file.text.data() + size, file.text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) file.failure = systemFailure("cannot read", path);
    if (n <= 0) break;
    size += std::size_t(n);
  }
  if (size > maxSettingsBytes) file.failure = unreadable;
  file.text.resize(size);
  return file;
}

Error makeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return systemFailure("cannot create", part);
    if (slash == std::string::npos) return std::nullopt;
  }
}

bool writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// How long a save waits for another writer to finish: far longer than any
// save takes, short enough that a stopped program cannot hold this one up.
constexpr auto lockPatience = std::chrono::seconds(5);

// Takes the writers' advisory lock on `lockPath`, or returns its failure.
// flock belongs to the open file, so every save opens its own: two programs,
// and two windows of one program, wait for each other alike.
Error takeWriterLock(const std::string& lockPath, FileDescriptor& lock) {
  lock = FileDescriptor(::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock.open()) return systemFailure("cannot open", lockPath);
  const auto giveUp = std::chrono::steady_clock::now() + lockPatience;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
      return systemFailure("cannot lock", lockPath);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

// Writes a complete new file beside the old one and renames it over it, so
// a reader, a racing writer or a program killed part-way always leaves one
// whole record: the old or the new. The temporary file's name is fixed,
// since the writers' lock admits one writer at a time; one left by a killed
// program is replaced by the next save.
Error replaceFile(const std::string& path, const std::string& text) {
  const std::string folder = path.substr(0, path.rfind('/'));
  FileDescriptor lock;
  if (Error failure = takeWriterLock(folder + "/settings.lock", lock)) return failure;

  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str());
  {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.open()) return systemFailure("cannot create", temporary);
    if (!writeAll(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.close()) {
      Error failure = systemFailure("cannot write", temporary);
      ::unlink(temporary.c_str());
      return failure;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    Error failure = systemFailure("cannot replace", path);
    ::unlink(temporary.c_str());
    return failure;
  }
  // The rename itself reaches the disk only with the folder.
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.open() || (::fsync(dir.get()) != 0 && errno != EINVAL)) return systemFailure("cannot flush", folder);
  return std::nullopt;
}

}  // namespace

Settings Default() { return Settings{}; }

Error Validate(const Settings& s) {
  if (s.Theme != "dark" && s.Theme != "light" && s.Theme != "system") return "invalid theme";
  if (s.ExportFormat != "html" && s.ExportFormat != "json" && s.ExportFormat != "txt") return "invalid export format";
  return std::nullopt;
}

void writeJson(config::JsonWriter& w, const Settings& s) {
  w.beginObject()
      .member("theme", s.Theme)
      .member("maskSensitive", s.MaskSensitive)
      .member("rememberRecent", s.RememberRecent)
      .member("exportFormat", s.ExportFormat)
      .member("recursive", s.Recursive)
      .key("recent")
      .beginArray();
  for (const std::string& path : s.Recent) w.value(path);
  w.endArray().endObject();
}

std::string encodeSettings(const Settings& s) {
  std::string out;
  config::JsonWriter w(out);
  writeJson(w, s);
  return out;
}

SettingsStore::SettingsStore() : resolve_(platformConfigFolder) {}

std::optional<std::string> SettingsStore::Path(std::string& failure) const {
  std::optional<std::string> folder = resolve_(failure);
  if (!folder) return std::nullopt;
  return *folder + "/KESTRAVEN/Varnel/settings.json";
}

Loaded SettingsStore::Load() const {
  std::string failure;
  const std::optional<std::string> path = Path(failure);
  if (!path) return {Default(), failure};

  const FileText file = readWhole(*path);
  if (file.missing) return {Default(), std::nullopt};
  if (file.failure) return {Default(), file.failure};
  std::optional<Settings> settings = decode(file.text);
  if (!settings) return {Default(), std::string(unreadable)};
  if (Error invalid = Validate(*settings)) return {Default(), invalid};
  settings->MaskSensitive = true;
  if (!settings->RememberRecent) settings->Recent.clear();
  return {*settings, std::nullopt};
}

Error SettingsStore::Save(const Settings& settings) const {
  if (Error invalid = Validate(settings)) return invalid;
  Settings stored = settings;
  stored.MaskSensitive = true;
  if (!stored.RememberRecent) stored.Recent.clear();
  if (stored.Recent.size() > maxRecent) stored.Recent.resize(maxRecent);
  const std::string text = encodeSettings(stored);

  std::string failure;
  const std::optional<std::string> path = Path(failure);
  if (!path) return failure;
  if (Error folder = makeFolders(path->substr(0, path->rfind('/')))) return folder;
  return replaceFile(*path, text);
}

}  // namespace varnel::storage
