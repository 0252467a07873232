/*
 * Supplies the token signing key from the settings, from an existing key file or from a newly made
 * one, in that order. Each path ends in a key or in a KeyProblem with a message to show, and a
 * problem on one path does not lead to trying the next.
 */
#include "auth/server_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "store/ids.h"

namespace zavo::auth {
namespace {

constexpr std::size_t kMinimumKeyLength = 32;

std::variant<std::string, KeyProblem> read_key_file(const std::filesystem::path& key_file) {
  struct stat info {};
  if (::stat(key_file.c_str(), &info) != 0) {
    return KeyProblem{"Cannot read the token key file " + key_file.string() + "."};
  }
  // Any group or other permission bit refuses the file: mode 0640 leaves 0040 after the mask,
  // while 0600 leaves 0.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return KeyProblem{"The token key file " + key_file.string() +
                      " is readable by others; make it readable by its owner only (chmod 600)."};
  }
  std::ifstream in(key_file);
  std::stringstream text;
  text << in.rdbuf();
  std::string key = text.str();
  // create_key_file ends the file with a newline but returns the key without it. Stripping it here
  // gives the same key after a restart, so tokens signed earlier still verify.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) {
    key.pop_back();
  }
  if (key.size() < kMinimumKeyLength) {
    return KeyProblem{"The token key file " + key_file.string() + " holds too short a key."};
  }
  return key;
}

std::variant<std::string, KeyProblem> create_key_file(const std::filesystem::path& key_file) {
  const std::string key = store::random_hex(32);
  // O_EXCL: two servers starting on one folder never overwrite each other's key.
  const int fd = ::open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    return KeyProblem{"Cannot create the token key file " + key_file.string() + "."};
  }
  const std::string line = key + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  if (!written) {
    return KeyProblem{"Cannot write the token key file " + key_file.string() + "."};
  }
  return key;
}

}  // namespace

std::variant<std::string, KeyProblem> load_server_key(const std::optional<std::string>& configured,
                                                      const std::filesystem::path& key_file) {
  // A configured key that is too short is an error, not a reason to fall back to the file.
  if (configured) {
    if (configured->size() < kMinimumKeyLength) {
      return KeyProblem{"The configured token key must be at least 32 characters long."};
    }
    return *configured;
  }
  if (std::filesystem::exists(key_file)) {
    return read_key_file(key_file);
  }
  return create_key_file(key_file);
}

}  // namespace zavo::auth
