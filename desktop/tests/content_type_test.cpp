// Content types by sniffing for binary formats, else by extension.
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zavo::assets {
namespace {

using namespace std::string_literals;

// The bytes are a std::string because some contents hold zero bytes.
struct Case {
  std::string key;
  std::string bytes;
  const char* type;
};

// The s suffix keeps the length of the literal. Built from a plain literal, the string would end
// at the first zero byte, just after the 8-byte PNG signature.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;

// Some rows pin down less obvious choices. In "/dir.v2/LICENSE" the dot belongs to a directory, so
// the file has no extension and gets the general binary type. An .ico name gives the icon type
// even when the content is no icon, whereas "/a.bin" is named by its first bytes. The WEBP row has
// four zero bytes between its two markers, so it needs the s suffix too.
const Case kCases[] = {
    {"/index.html", "<!doctype html>", "text/html"},
    {"/assets/index-a1.js", "export {}", "text/javascript"},
    {"/a.mjs", "export {}", "text/javascript"},
    {"/assets/index-a1.css", "body{}", "text/css"},
    {"/data.json", "{}", "application/json"},
    {"/icons/icon.svg", "<svg/>", "image/svg+xml"},
    {"/icons/icon.svg", kPng, "image/svg+xml"},  // SVG is never sniffed
    {"/favicon.ico", "\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
    {"/favicon.ico", "not an icon", "image/vnd.microsoft.icon"},
    {"/robots.txt", "User-agent: *", "text/plain"},
    {"/LICENSE", "MIT", "application/octet-stream"},
    {"/dir.v2/LICENSE", "MIT", "application/octet-stream"},
    {"/icons/icon-192.png", kPng, "image/png"},
    {"/icons/icon-192", kPng, "image/png"},  // sniffed without extension
    {"/photo.txt", kPng, "image/png"},       // sniffing wins for binary formats
    {"/a.jpg", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
    {"/a.bin", "GIF89a..", "image/gif"},
    {"/a.bin", "RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
    {"/f.woff2", "wOF2....", "font/woff2"},
    {"/f.woff", "wOFF....", "font/woff"},
    {"/doc.pdf", "%PDF-1.4", "application/pdf"},
    {"/manifest.webmanifest", "{}", "application/manifest+json"},
    {"/x.unknownext", "hello", "application/octet-stream"},
};

class ContentTypeTable : public ::testing::TestWithParam<Case> {};

// Printing the key tells which row failed.
TEST_P(ContentTypeTable, Matches) {
  const Case& c = GetParam();
  EXPECT_EQ(content_type(c.key, c.bytes), c.type) << c.key;
}

INSTANTIATE_TEST_SUITE_P(Part12, ContentTypeTable, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace zavo::assets
