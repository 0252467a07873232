/*
 * Gives the server one lasting key: the one in the file when there is a file, otherwise a new one
 * that is written there first. Writing encodes the private scalar as base64url, seals it and adds
 * a newline; reading undoes those steps in reverse. When another process creates the file first,
 * control goes back to reading.
 */
#include "webpush/vapid_key_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "store/base64url.h"

namespace zavo::webpush {
namespace {

std::variant<P256Key, std::string> read_key(const std::filesystem::path& key_file,
                                            const store::SecretBox& box) {
  std::ifstream in(key_file);
  std::stringstream text;
  text << in.rdbuf();
  std::string sealed = text.str();
  // The newline load_vapid_key writes isn't part of the sealed text, so it must go before opening.
  while (!sealed.empty() && (sealed.back() == '\n' || sealed.back() == '\r')) {
    sealed.pop_back();
  }
  const auto opened = box.open(sealed);
  // Each step runs only if the one before gave a value, so a failure at any of them ends in the
  // same sentence.
  const auto scalar = opened ? store::base64url_decode(*opened) : std::nullopt;
  auto key = scalar ? P256Key::from_private(*scalar) : std::nullopt;
  if (!key) {
    return "The push key file " + key_file.string() +
           " can't be opened with this data folder's sealing key.";
  }
  return std::move(*key);
}

}  // namespace

std::variant<P256Key, std::string> load_vapid_key(const std::filesystem::path& key_file,
                                                  const store::SecretBox& box) {
  if (std::filesystem::exists(key_file)) {
    return read_key(key_file, box);
  }
  P256Key key = P256Key::generate();
  const std::string line = box.seal(store::base64url_encode(key.private_scalar())) + "\n";
  // O_EXCL: a second server starting on the same folder uses the key the first one made.
  const int fd = ::open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (std::filesystem::exists(key_file)) {
      return read_key(key_file, box);
    }
    return "Cannot create the push key file " + key_file.string() + ".";
  }
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  // A short write counts as failed too. The partial file is removed, or the next start would find
  // it and try to read it.
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(key_file, ignored);
    return "Cannot write the push key file " + key_file.string() + ".";
  }
  return key;
}

}  // namespace zavo::webpush
