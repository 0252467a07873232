// Real fetches from local fixture servers: pages read back, redirects followed only as far and
// only where allowed, and pages refused for their size, their type, their silence or their
// certificate.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "website/page_fetcher.h"
#include "website/response_reader.h"

namespace zavo::website {
namespace {

const std::string kPrivate =
    "That address points inside a private network, so ZAVO ONE won't read it.";
const std::string kNotAPage = "That page isn't a web page ZAVO ONE can read.";
const std::string kTooSlow = "That website took too long to answer.";
const std::string kTooLarge = "That page is larger than 2 MB.";
const std::string kTooManyRedirects =
    "That website sends visitors on too many times to reach the page.";

// Opened in binary so the bytes come back unchanged. The "/" route serves this string and
// ReadsTheFixturePageBack compares the fetched page with it, byte for byte.
std::string fixture_page() {
  std::ifstream file(std::string(ZAVO_FIXTURES) + "/websites/harbourside_plumbing.html",
                     std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A cpp-httplib server on a free loopback port for as long as the test runs.
template <typename Server = httplib::Server>
class LocalSite {
 public:
  // Passes its arguments on to the server's own constructor, so the same class can hold a plain
  // Server, which takes none, or an SSLServer, which needs a certificate and key.
  template <typename... Args>
  explicit LocalSite(Args&&... args) : server_(std::forward<Args>(args)...) {
    // Binding comes before the thread starts, so the port is already known when the constructor
    // returns and listen_after_bind has a socket to serve.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The constructor returns only once the accept loop is running. A test can therefore fetch, or
    // be torn down, straight away.
    while (!server_.is_running()) {
      std::this_thread::yield();
    }
  }
  // The serving thread holds this object's address, so a copy would leave it working on the wrong
  // server.
  LocalSite(const LocalSite&) = delete;
  LocalSite& operator=(const LocalSite&) = delete;
  ~LocalSite() {
    // listen_after_bind blocks its thread until the server is stopped. Joining first would wait
    // for ever, and leaving the thread unjoined would end the program when thread_ is destroyed.
    server_.stop();
    thread_.join();
  }

  Server& server() { return server_; }
  int port() const { return port_; }

 private:
  Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Two servers run side by side, and settings_ allows loopback on the port of site_ alone. other_
// is there to be refused: it is just as reachable, but no test may read a page from it. The
// handlers run on server threads, so whatever they record for a test needs mutex_.
class WebsiteFetchTest : public ::testing::Test {
 protected:
  WebsiteFetchTest() {
    auto& server = site_.server();
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(fixture_page(), "text/html; charset=utf-8");
    });
    // /hop/3 -> /hop/2 -> /hop/1 -> /hop/0, the page; relative and absolute Locations in turn.
    server.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      // From /hop/3, left is 3 and odd: a 302 to the absolute address of /hop/2. There left is
      // even: a 301 to the bare "1", which resolves against /hop/2 to /hop/1. That sends a 302 to
      // /hop/0, so /hop/N costs exactly N redirects before the page.
      const int left = std::stoi(req.matches[1]);
      if (left == 0) {
        res.set_content("<html><p>Arrived.</p></html>", "text/html");
        return;
      }
      const std::string next = std::to_string(left - 1);
      res.status = left % 2 == 0 ? 301 : 302;
      res.set_header("Location", left % 2 == 0 ? next : url("/hop/" + next));
    });
    server.Get("/to-other-port", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      // Same host as the allowed site, different port: an allowance that looked only at the host
      // would let this through.
      res.set_header("Location", "http://127.0.0.1:" + std::to_string(other_.port()) + "/");
    });
    server.Get("/to-metadata", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      // A link-local address, which has to be refused as private from the address alone, without
      // connecting to it.
      res.set_header("Location", "http://169.254.169.254/latest/meta-data/");
    });
    server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.status = 307;
      res.set_header("Location", "ftp://127.0.0.1/page.html");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // set_content announces the length up front, so this 3 MB page can be refused from its head
      // alone.
      res.set_content(std::string(3 * 1024 * 1024, 'a'), "text/html");
    });
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // A chunked answer gives no total length, so the limit has to be applied to the bytes as
      // they arrive.
      res.set_chunked_content_provider("text/html",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         // offset counts the body bytes written so far. With
                                         // blocks of 64 KB the provider is asked for 48 of them
                                         // before it reaches 3 MB and ends the body; the 2 MB
                                         // limit falls after the 32nd.
                                         if (offset >= 3 * 1024 * 1024) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string block(64 * 1024, 'b');
                                         return sink.write(block.data(), block.size());
                                       });
    });
    server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "text/html", [](std::size_t offset, httplib::DataSink& sink) {
            static const std::vector<std::string> kPieces{"<html><body>", "<p>Open Mon to Fri.</p>",
                                                          "</body></html>"};
            // Each call sends the piece that begins at offset, so each piece goes out as its own
            // chunk. The pieces are 12, 23 and 14 bytes long: offsets 0, 12 and 35 each match one,
            // and at 49 none matches, which ends the body.
            std::size_t at = 0;
            for (const auto& piece : kPieces) {
              if (offset == at) {
                return sink.write(piece.data(), piece.size());
              }
              at += piece.size();
            }
            sink.done();
            return true;
          });
    });
    server.Get("/png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'), "image/png");
    });
    server.Get("/xhtml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>Kia ora</p></html>",
                      "application/xhtml+xml");
    });
    server.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
      // Byte 0x96 is a control code in strict ISO-8859-1 but an en dash in windows-1252. The test
      // expects the dash, so a page labelled ISO-8859-1 has to be decoded as windows-1252.
      res.set_content("<html><p>Caf\xE9 \x96 open daily</p></html>",
                      "text/html; charset=ISO-8859-1");
    });
    server.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
      // Sent compressed whatever the request asked for, so the fetch has to refuse by this header
      // even though the type is text/html.
      res.set_header("Content-Encoding", "gzip");
      // The explicit length keeps the final zero byte, where a string made from the bare literal
      // would stop.
      res.set_content(std::string("\x1f\x8b\x08\x00", 4), "text/html");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>Not here</html>", "text/html");
    });
    server.Get("/broken",
               [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
      // Runs on a server thread while the test body reads seen_headers_ on its own, so both sides
      // take the lock.
      const std::lock_guard lock(mutex_);
      seen_headers_ = req.headers;
      res.set_content("<html><p>Seen.</p></html>", "text/html");
    });
    other_.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><p>Another service on this machine.</p></html>", "text/html");
    });
    // Without this allowance each fetch from site_ would be refused as private. It names one port,
    // which is what keeps other_ out of reach.
    settings_.allow_loopback_port = static_cast<std::uint16_t>(site_.port());
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(site_.port()) + path;
  }

  // Gives either the page or the sentence that says why it was refused. settings_ is read at the
  // time of the call, so a test can change a limit between two fetches.
  std::variant<FetchedPage, std::string> fetch(const std::string& path) {
    return fetch_page(url(path), settings_);
  }

  LocalSite<> site_;
  LocalSite<> other_;
  settings::WebsiteSettings settings_;
  std::mutex mutex_;
  httplib::Headers seen_headers_;
};

// A page that was read becomes "(read <address>)", which equals no refusal sentence. A test
// expecting a refusal then fails with the address that was read, instead of throwing on the wrong
// alternative.
std::string refusal_of(const std::variant<FetchedPage, std::string>& result) {
  return std::holds_alternative<std::string>(result)
             ? std::get<std::string>(result)
             : "(read " + std::get<FetchedPage>(result).final_url + ")";
}

TEST_F(WebsiteFetchTest, ReadsTheFixturePageBack) {
  const auto result = fetch("/");
  ASSERT_TRUE(std::holds_alternative<FetchedPage>(result)) << refusal_of(result);
  EXPECT_EQ(std::get<FetchedPage>(result).html, fixture_page());
  EXPECT_EQ(std::get<FetchedPage>(result).final_url, url("/"));
}

TEST_F(WebsiteFetchTest, AsksForThePlainPageByName) {
  ASSERT_TRUE(std::holds_alternative<FetchedPage>(fetch("/headers")));
  const std::lock_guard lock(mutex_);
  // A header that was not sent gives an empty string, so the comparison fails plainly. The lookup
  // ignores case, as httplib::Headers does.
  auto header = [this](const std::string& name) {
    const auto found = seen_headers_.find(name);
    return found == seen_headers_.end() ? std::string() : found->second;
  };
  // The port is not the default for http, so it has to be part of Host.
  EXPECT_EQ(header("Host"), "127.0.0.1:" + std::to_string(site_.port()));
  EXPECT_EQ(header("Accept-Encoding"), "identity");
}

struct PageCase {
  std::string path;
  std::string html;  // what comes back when read
};

// Covers the conversion to UTF-8 as well as the framing: from /latin1, byte E9 becomes C3 A9 and
// byte 96 becomes E2 80 93, while the other two pages come back as they were sent.
TEST_F(WebsiteFetchTest, ReadsChunkedXhtmlAndLatin1Pages) {
  const std::vector<PageCase> cases{
      {"/chunked", "<html><body><p>Open Mon to Fri.</p></body></html>"},
      {"/xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>Kia ora</p></html>"},
      {"/latin1", "<html><p>Caf\xC3\xA9 \xE2\x80\x93 open daily</p></html>"},
  };
  for (const auto& [path, html] : cases) {
    const auto result = fetch(path);
    ASSERT_TRUE(std::holds_alternative<FetchedPage>(result)) << path << ": " << refusal_of(result);
    EXPECT_EQ(std::get<FetchedPage>(result).html, html) << path;
  }
}

// The default settings allow three redirects: /hop/3 uses all of them and lands on /hop/0, while
// /hop/4 would need a fourth. With the limit at 0 the first redirect is already one too many,
// though a page that answers directly could still be read.
TEST_F(WebsiteFetchTest, FollowsThreeRedirectsButNotFour) {
  const auto three = fetch("/hop/3");
  ASSERT_TRUE(std::holds_alternative<FetchedPage>(three)) << refusal_of(three);
  EXPECT_EQ(std::get<FetchedPage>(three).final_url, url("/hop/0"));
  EXPECT_EQ(std::get<FetchedPage>(three).html, "<html><p>Arrived.</p></html>");

  EXPECT_EQ(refusal_of(fetch("/hop/4")), kTooManyRedirects);

  settings_.max_redirects = 0;
  EXPECT_EQ(refusal_of(fetch("/hop/1")), kTooManyRedirects);
}

struct RefusalCase {
  std::string path;
  std::string refusal;
};

// Each path is on the allowed site, so the refusal comes from what that site answers or where it
// points, not from the first address.
TEST_F(WebsiteFetchTest, RefusesWhatItMustNotRead) {
  const std::vector<RefusalCase> cases{
      // Every redirect goes through the guard again, though the first address was allowed.
      {"/to-other-port", kPrivate},
      {"/to-metadata", kPrivate},
      {"/to-ftp", "That address isn't a website ZAVO ONE can read."},
      {"/big", kTooLarge},
      {"/big-chunked", kTooLarge},
      {"/png", kNotAPage},
      {"/gzip", kNotAPage},
      {"/missing", "That page wasn't found on the website."},
      {"/broken", "That website had a problem answering. Try again later."},
  };
  for (const auto& [path, refusal] : cases) {
    EXPECT_EQ(refusal_of(fetch(path)), refusal) << path;
  }
}

TEST_F(WebsiteFetchTest, TheSizeLimitIsTheSettingsOne) {
  // The fixture page is longer than 1024 bytes. The size named in the sentence has to follow the
  // setting too, hence 1 KB here and 2 MB elsewhere.
  settings_.max_bytes = 1024;
  EXPECT_EQ(refusal_of(fetch("/")), "That page is larger than 1 KB.");
}

// A listening socket that never accepts: the connection opens, the answer never comes.
class SilentSite {
 public:
  // The kernel completes connections into the listen backlog by itself, so a client connects and
  // can send its request although nothing here calls accept.
  SilentSite() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Zeroed, so the port asked for is 0 and the kernel picks a free one. getsockname then writes
    // the chosen port back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      // A constructor can't use ASSERT, so a failed setup shows as port 0, which the tests check
      // before they fetch.
      port_ = 0;
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  SilentSite(const SilentSite&) = delete;
  SilentSite& operator=(const SilentSite&) = delete;
  ~SilentSite() { ::close(fd_); }
  int fd() const { return fd_; }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

// Answers every connection with the same bytes, then closes: for answers cpp-httplib won't give.
class RawSite {
 public:
  // listener_ is already listening when the thread starts, so a client that connects before the
  // first accept simply waits in the backlog.
  explicit RawSite(std::string answer) : answer_(std::move(answer)) {
    thread_ = std::thread([this] {
      while (true) {
        const int client = ::accept(listener_.fd(), nullptr, nullptr);
        if (client < 0) {
          return;  // the listener was shut down
        }
        std::string request;
        char buffer[1024];
        // The whole request head is read before answering. Closing a socket with unread bytes can
        // reset the connection, and the client might then lose the answer. The search runs over
        // all the bytes so far, so a blank line split between two reads is still found.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
          if (got <= 0) {
            break;
          }
          request.append(buffer, static_cast<std::size_t>(got));
        }
        ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ::close(client);
      }
    });
  }
  RawSite(const RawSite&) = delete;
  RawSite& operator=(const RawSite&) = delete;
  // Shutting the listener down makes the blocked accept fail, which ends the loop and lets join
  // return. The descriptor is closed only afterwards, when listener_ is destroyed, so the thread
  // never calls accept on a closed one.
  ~RawSite() {
    ::shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
  }
  std::uint16_t port() const { return listener_.port(); }

 private:
  std::string answer_;
  SilentSite listener_;
  std::thread thread_;
};

// An empty refusal means the page must be read and equal html; otherwise html is not looked at.
struct RawCase {
  std::string answer;
  std::string html;     // what is read, when it is
  std::string refusal;  // otherwise the sentence
};

TEST(WebsiteFetch, JudgesTheTypeTheWebsiteGives) {
  // Content-Length has to match the raw bytes, not the UTF-8 result: "<p>", one quote byte, "Hi",
  // one quote byte and "</p>" make 3 + 1 + 2 + 1 + 4 = 11. The 302 case has no Location, so there
  // is nothing to follow and its status is reported. The empty answer closes the connection
  // without a byte.
  const std::vector<RawCase> cases{
      // No Content-Type at all: read only when the body starts like HTML.
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n\n  <!DOCTYPE html><p>No type.</p>",
       "\n  <!DOCTYPE html><p>No type.</p>", ""},
      {"HTTP/1.0 200 OK\r\n\r\nGIF89a\x01\x02", "", kNotAPage},
      {"HTTP/1.1 200 OK\r\nContent-Type: TEXT/HTML; Charset=\"windows-1252\"\r\n"
       "Content-Length: 11\r\n\r\n<p>\x93Hi\x94</p>",
       "<p>\xE2\x80\x9CHi\xE2\x80\x9D</p>", ""},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: identity\r\n"
       "Content-Length: 2\r\n\r\nok",
       "ok", ""},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n<html>not really</html>", "", kNotAPage},
      {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", "",
       "That website didn't send the page (it answered 302)."},
      {"", "", "That website closed the connection without answering."},
  };
  for (const auto& [answer, html, refusal] : cases) {
    // A new site for each case, and with it a new port, so the allowance has to be set again each
    // time.
    RawSite site(answer);
    ASSERT_NE(site.port(), 0);
    settings::WebsiteSettings settings;
    settings.allow_loopback_port = site.port();
    const auto result =
        fetch_page("http://127.0.0.1:" + std::to_string(site.port()) + "/", settings);
    if (refusal.empty()) {
      ASSERT_TRUE(std::holds_alternative<FetchedPage>(result))
          << answer << ": " << refusal_of(result);
      EXPECT_EQ(std::get<FetchedPage>(result).html, html) << answer;
    } else {
      EXPECT_EQ(refusal_of(result), refusal) << answer;
    }
  }
}

TEST(WebsiteFetch, GivesUpOnASiteThatNeverAnswers) {
  SilentSite silent;
  ASSERT_NE(silent.port(), 0);
  settings::WebsiteSettings settings;
  // Kept short because the test waits it out in full: the connection succeeds, so only the missing
  // answer can use up the time.
  settings.timeout = std::chrono::milliseconds(300);
  settings.allow_loopback_port = silent.port();
  const auto result =
      fetch_page("http://127.0.0.1:" + std::to_string(silent.port()) + "/", settings);
  EXPECT_EQ(refusal_of(result), kTooSlow);
}

// The site is running and would answer, so a refusal here comes from the address check and not
// from a failed connection. The name localhost has to be refused like the number, which means
// judging what it resolves to or stands for.
TEST(WebsiteFetch, RefusesPrivateAddressesWithoutTheTestAllowance) {
  LocalSite<> site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>local</html>", "text/html");
  });
  const std::string address = "http://127.0.0.1:" + std::to_string(site.port()) + "/";
  EXPECT_EQ(refusal_of(fetch_page(address, {})), kPrivate);
  EXPECT_EQ(refusal_of(fetch_page("http://localhost:" + std::to_string(site.port()) + "/", {})),
            kPrivate);
}

// A certificate made here for 127.0.0.1, trusted by nobody.
struct SelfSigned {
  // Both handles are released by their OpenSSL free functions when the struct goes, so it has to
  // outlive the raw pointers taken from it.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_RSA_gen(2048), EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), X509_free};

  SelfSigned() {
    X509* cert = certificate.get();
    // The version field counts from zero: 2 means X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Offsets in seconds from now: valid since a minute ago and for another day, so the dates give
    // no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60);
    X509_set_pubkey(cert, key.get());
    // This points into the certificate, which still owns it, so the entry added below changes the
    // subject in place.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own authority.
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the fields set above; changing one
    // afterwards would make it invalid.
    X509_sign(cert, key.get(), EVP_sha256());
  }
};

// The port is allowed, the name matches the address and the dates are current, so what is left to
// refuse is that no known authority signed it. The server gets raw pointers, and made is declared
// first so that it is destroyed last.
TEST(WebsiteFetch, RefusesACertificateNoAuthorityVouchesFor) {
  SelfSigned made;
  LocalSite<httplib::SSLServer> site(made.certificate.get(), made.key.get());
  site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>secret</html>", "text/html");
  });
  settings::WebsiteSettings settings;
  settings.allow_loopback_port = static_cast<std::uint16_t>(site.port());
  const auto result =
      fetch_page("https://127.0.0.1:" + std::to_string(site.port()) + "/", settings);
  EXPECT_EQ(refusal_of(result),
            "That website's security certificate couldn't be checked, so ZAVO ONE won't read it.");
}

// The response reader, fed a byte at a time as the slowest network would.
struct ReaderCase {
  std::string name;
  std::string bytes;
  bool closes = false;  // the connection ends after the bytes
  std::string body;     // what is read, when it is
  std::string refusal;  // otherwise the sentence
  // Checked when the reader reports the head as read; a case refused before that never compares
  // it.
  int status = 200;
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

class ResponseReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ResponseReaderTest, ReadsOneByteAtATime) {
  const auto& c = GetParam();
  // A limit of 16 bytes keeps the cases short: a body of 17 is the first that is too large. The
  // sentence still says 1 KB, its figure for so small a limit.
  ResponseReader reader(16);
  std::variant<ResponseReader::Progress, std::string> progress = ResponseReader::Progress::more;
  // True once the reader has refused or has the whole body; nothing more is fed to it after that.
  auto finished = [&progress] {
    return std::holds_alternative<std::string>(progress) ||
           std::get<ResponseReader::Progress>(progress) == ResponseReader::Progress::done;
  };
  // Stops as soon as the reader is finished, so in the Sized case "EXTRA" is never fed: the fifth
  // body byte already completes "hello".
  for (std::size_t i = 0; i < c.bytes.size() && !finished(); ++i) {
    progress = reader.take(std::string_view(c.bytes).substr(i, 1));
    if (!finished() &&
        std::get<ResponseReader::Progress>(progress) == ResponseReader::Progress::head_read) {
      EXPECT_EQ(reader.head().status, c.status);
      // The reader pauses after the head so that the caller can judge it first. The empty call
      // lets it go on, which matters when no byte follows: in NoBody the 204 is complete here.
      progress = reader.take({});
    }
  }
  if (!finished() && c.closes) {
    // Only the end of the connection can complete ToTheEnd, which has no length, and the same call
    // has to turn CutOff, with 4 of its 10 bytes, into a refusal.
    progress = reader.take_end();
    if (!finished()) {
      progress = reader.take({});
    }
  }
  if (c.refusal.empty()) {
    ASSERT_TRUE(std::holds_alternative<ResponseReader::Progress>(progress))
        << std::get<std::string>(progress);
    EXPECT_EQ(std::get<ResponseReader::Progress>(progress), ResponseReader::Progress::done);
    EXPECT_EQ(reader.body(), c.body);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(progress)) << "read: " << reader.body();
    EXPECT_EQ(std::get<std::string>(progress), c.refusal);
  }
}

const std::string kUnreadable = "That website answered in a way ZAVO ONE can't read.";
const std::string kCutOff = "That website stopped sending the page before it was complete.";

// ChunksTooLarge adds up its chunks: hex a is 10, and 7 more make 17, over the limit of 16.
// HugeChunkSize has more hex digits than the sixteen a 64-bit number can hold, so it must be
// refused rather than wrap round to a small size. Chunked also carries an extension after its
// first size and a trailer after its last chunk, neither of which may reach the body. The name of
// each case becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Framing, ResponseReaderTest,
    ::testing::Values(
        ReaderCase{"Sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false,
                   "hello", ""},
        ReaderCase{"Chunked",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "4;note=x\r\nKia \r\n3\r\nora\r\n0\r\nExpires: never\r\n\r\n",
                   false, "Kia ora", ""},
        ReaderCase{
            "ChunkedUpperCaseHex",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
            false, "0123456789", ""},
        ReaderCase{"ToTheEnd", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nuntil close",
                   true, "until close", ""},
        ReaderCase{"BareNewlines", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, "ok", ""},
        ReaderCase{"InterimFirst",
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                   false, "ok", ""},
        ReaderCase{"NoBody", "HTTP/1.1 204 No Content\r\nContent-Length: 99\r\n\r\n", false, "", "",
                   204},
        ReaderCase{"SizedTooLarge", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false, "",
                   "That page is larger than 1 KB."},
        ReaderCase{"ChunksTooLarge",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "a\r\n0123456789\r\n7\r\n0123456\r\n0\r\n\r\n",
                   false, "", "That page is larger than 1 KB."},
        ReaderCase{"ToTheEndTooLarge", "HTTP/1.1 200 OK\r\n\r\n01234567890123456789", true, "",
                   "That page is larger than 1 KB."},
        ReaderCase{"HugeChunkSize",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
                   false, "", kUnreadable},
        ReaderCase{"ChunkWithoutItsEnd",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokXY\r\n", false, "",
                   kUnreadable},
        ReaderCase{"CutOff", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", true, "",
                   kCutOff},
        ReaderCase{"CutOffChunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
                   true, "", kCutOff},
        ReaderCase{"NothingAtAll", "", true, "",
                   "That website closed the connection without answering."},
        ReaderCase{"NotHttp", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, "", kUnreadable},
        ReaderCase{"TwoLengths",
                   "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false,
                   "", kUnreadable},
        ReaderCase{"CompressedTransfer",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false, "",
                   kUnreadable},
        ReaderCase{"SwitchingProtocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, "",
                   kUnreadable}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zavo::website
