/*
 * Turns the program's arguments into a filled CommandLine, or into one sentence saying what is
 * wrong, and holds the help text. parse_command_line walks the arguments once and passes the
 * values that need checking to small helpers, which return a cleaned value or a yes or no. The
 * helpers share no state and know nothing of option names, so the wording of each refusal stays in
 * the parser. The one rule that ties two options together, sign-in against the listening address,
 * is checked after the walk.
 */
#include "app/command_line.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "net/dns_txt.h"

namespace zavo::app {
namespace {

// An http or https origin (a host and perhaps a port), with at most one "/" after it; without
// that "/".
std::optional<std::string> origin_address(std::string_view text) {
  const std::size_t scheme = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
  if (scheme == 0) {
    return std::nullopt;
  }
  std::string_view host = text.substr(scheme);
  if (host.ends_with('/')) {
    host.remove_suffix(1);
  }
  if (host.empty()) {
    return std::nullopt;
  }
  // Leaving out "/", "?", "#" and "@" is what refuses a path, a query, a fragment or a user name.
  // The brackets and colon let an IPv6 host such as "[::1]:8000" through.
  for (const char c : host) {
    const bool host_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '[' ||
                           c == ']';
    if (!host_char) {
      return std::nullopt;
    }
  }
  return std::string(text.substr(0, scheme)) + std::string(host);
}

// An https address, or an http one on this machine (another server's payment stand-in); a path
// is kept, without a trailing "/".
std::optional<std::string> payment_address(std::string_view text) {
  const std::size_t scheme = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
  if (scheme == 0) {
    return std::nullopt;
  }
  const std::size_t path_start = std::min(text.find('/', scheme), text.size());
  // The part before the path goes through the same host rules as any origin; it has no "/" left to
  // strip.
  const auto origin = origin_address(text.substr(0, path_start));
  if (!origin) {
    return std::nullopt;
  }
  std::string_view path = text.substr(path_start);
  // A query, a fragment or a percent escape is refused here, because "?", "#" and "%" are not
  // among the allowed characters.
  for (const char c : path) {
    const bool path_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '/';
    if (!path_char) {
      return std::nullopt;
    }
  }
  // Unlike origin_address, this drops every trailing slash, so "/v1//" becomes "/v1" and a lone
  // "/" becomes an empty path.
  while (path.ends_with('/')) {
    path.remove_suffix(1);
  }
  // A scheme length of 7 means plain http, which is accepted only for this machine.
  if (scheme == 7) {
    const std::string_view host = std::string_view(*origin).substr(7);
    // The colon in each prefix matters: it allows a port, while a longer name that merely begins
    // with "localhost" does not match. Other 127.x.x.x addresses are refused here, though
    // is_loopback_host accepts them.
    const bool loopback = host == "127.0.0.1" || host.starts_with("127.0.0.1:") ||
                          host == "localhost" || host.starts_with("localhost:") ||
                          host == "[::1]" || host.starts_with("[::1]:");
    if (!loopback) {
      return std::nullopt;
    }
  }
  return *origin + std::string(path);
}

// Whether only this machine can reach an address bound to `host`: 127.0.0.0/8, ::1 or localhost.
bool is_loopback_host(const std::string& host) {
  // No name is looked up: apart from this exact spelling, a host name fails both address parses
  // below and counts as not loopback.
  if (host == "localhost") {
    return true;
  }
  std::array<unsigned char, 16> address{};
  if (::inet_pton(AF_INET, host.c_str(), address.data()) == 1) {
    return address[0] == 127;
  }
  // inet_pton takes IPv6 addresses without brackets, so "[::1]" is cut to "::1" first.
  const std::string bare = host.size() > 2 && host.front() == '[' && host.back() == ']'
                               ? host.substr(1, host.size() - 2)
                               : host;
  static constexpr std::array<unsigned char, 16> kIpv6Loopback = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                  0, 0, 0, 0, 0, 0, 0, 1};
  // Comparing the parsed bytes rather than the text accepts every spelling of the address, such as
  // 0:0:0:0:0:0:0:1. The parse must come first, since the array holds the address only once it
  // succeeds.
  return ::inet_pton(AF_INET6, bare.c_str(), address.data()) == 1 && address == kIpv6Loopback;
}

// A mailto: address or an https address, as push services take a contact; at most 200
// characters and no spaces.
bool is_push_contact(std::string_view text) {
  // The cast keeps bytes of 0x80 and above from being negative where char is signed; they would
  // otherwise count as control characters. The limit of 200 therefore counts bytes, not letters.
  const bool plain = text.size() <= 200 && std::none_of(text.begin(), text.end(), [](char c) {
                       return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
                     });
  if (!plain) {
    return false;
  }
  if (text.starts_with("mailto:")) {
    const auto at = text.find('@');
    // "mailto:" is 7 characters long, so an "@" at position 7 has nothing before it. "mailto:a@b"
    // passes with its "@" at 8 and one character after it.
    return at != std::string_view::npos && at > 7 && at + 1 < text.size();
  }
  return text.starts_with("https://") && text.size() > 8;
}

// "30d" or "2y": a length of history in days, from one day to ten years.
std::optional<int> history_days(std::string_view text) {
  // At least one digit and a unit are needed; the length test also keeps back() from being called
  // on empty text.
  if (text.size() < 2 || (text.back() != 'd' && text.back() != 'y')) {
    return std::nullopt;
  }
  int count = 0;
  // The end leaves out the unit letter, and the number must reach exactly up to it, so "1.5y" is
  // refused. A number too large for an int comes back as an error, and "-5d" parses but fails the
  // test for at least 1.
  const char* end = text.data() + text.size() - 1;
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  if (error != std::errc() || stop != end || count < 1) {
    return std::nullopt;
  }
  // Years are capped before multiplying, so the product can't overflow: 11y becomes 0 and is
  // refused below, while 10y gives 3650, the largest length allowed. A year is always 365 days, so
  // 2y is 730.
  const int days = text.back() == 'y' ? (count > 10 ? 0 : count * 365) : count;
  if (days < 1 || days > 3650) {
    return std::nullopt;
  }
  return days;
}

}  // namespace

// Stops at the first problem, so nothing from a partly read line is returned. A repeated option
// overwrites its earlier value, except --console-origin, which adds to a list. --help only sets a
// flag: the arguments after it are still checked.
std::variant<CommandLine, CommandLineProblem> parse_command_line(
    std::span<const std::string_view> arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    if (name == "--help" || name == "-h") {
      line.help = true;
      continue;
    }
    if (name == "--reset-demo") {
      line.reset_demo = true;
      continue;
    }
    if (name == "--no-dev-sign-in") {
      line.dev_sign_in = false;
      continue;
    }
    if (name == "--no-auth") {
      line.auth_stand_in = false;
      continue;
    }
    if (name == "--no-self-signup") {
      line.self_signup = false;
      continue;
    }
    // Each option that takes a value must be named here and have a branch below. The last branch
    // has no test of its own, so a name added only here would end up setting the data folder.
    if (name != "--port" && name != "--bind" && name != "--data" && name != "--auth-url" &&
        name != "--font-dir" && name != "--phone-provider-url" && name != "--speech-program" &&
        name != "--dns-server" && name != "--payment-api-url" && name != "--ai-url" &&
        name != "--ai-model" && name != "--ai-routing" && name != "--push-contact" &&
        name != "--console-origin" && name != "--demo-history") {
      return CommandLineProblem{"Unknown option " + std::string(name) + "."};
    }
    // Refusing empty values for all of these options lets an empty string in CommandLine keep its
    // meaning of "not given".
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      return CommandLineProblem{"The option " + std::string(name) + " needs a value."};
    }
    // Moving the index on consumes the value, so the loop's own step lands on the next option.
    const std::string_view value = arguments[++i];
    if (name == "--port") {
      int port = -1;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      // The number must fill the whole value, so "80x" is refused, and -1 parses but falls outside
      // the range. Port 0 is allowed and asks for a free port.
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        return CommandLineProblem{"The port must be a number from 0 to 65535."};
      }
      line.port = port;
    } else if (name == "--auth-url") {
      auto address = origin_address(value);
      if (!address) {
        return CommandLineProblem{
            "The option --auth-url needs an http or https address without a path."};
      }
      line.auth_url = std::move(*address);
    } else if (name == "--console-origin") {
      auto address = origin_address(value);
      if (!address) {
        return CommandLineProblem{
            "The option --console-origin needs an origin: http or https, a host and perhaps a "
            "port, such as http://127.0.0.1:4173."};
      }
      line.console_origins.push_back(std::move(*address));
    } else if (name == "--demo-history") {
      const auto days = history_days(value);
      if (!days) {
        return CommandLineProblem{
            "The option --demo-history needs a length such as 30d or 2y, up to ten years."};
      }
      line.demo_history_days = *days;
    } else if (name == "--bind") {
      line.bind = std::string(value);
    } else if (name == "--font-dir") {
      line.font_dir = std::filesystem::path(value);
    } else if (name == "--phone-provider-url") {
      auto address = origin_address(value);
      // origin_address also accepts http, so https is required separately here and for --ai-url.
      if (!address || !address->starts_with("https://")) {
        return CommandLineProblem{
            "The option --phone-provider-url needs an https address without a path."};
      }
      line.phone_provider_url = std::move(*address);
    } else if (name == "--payment-api-url") {
      auto address = payment_address(value);
      if (!address) {
        return CommandLineProblem{
            "The option --payment-api-url needs an https address (http only on this machine)."};
      }
      line.payment_api_url = std::move(*address);
    } else if (name == "--ai-url") {
      auto address = origin_address(value);
      if (!address || !address->starts_with("https://")) {
        return CommandLineProblem{"The option --ai-url needs an https address without a path."};
      }
      line.ai_url = std::move(*address);
    } else if (name == "--ai-model") {
      line.ai_model = std::string(value);
    } else if (name == "--ai-routing") {
      if (value != "quick_first" && value != "ai_always") {
        return CommandLineProblem{"The option --ai-routing needs quick_first or ai_always."};
      }
      line.ai_routing = std::string(value);
    } else if (name == "--push-contact") {
      if (!is_push_contact(value)) {
        return CommandLineProblem{
            "The option --push-contact needs a mailto: or https address, such as "
            "mailto:help@zavo.one."};
      }
      line.push_contact = std::string(value);
    } else if (name == "--speech-program") {
      line.speech_program = std::string(value);
    } else if (name == "--dns-server") {
      // The parse serves only as a check; the text is stored as it was typed.
      if (!net::parse_nameserver(value)) {
        return CommandLineProblem{
            "The option --dns-server needs an IPv4 address and port, such as 127.0.0.1:5353."};
      }
      line.dns_server = std::string(value);
    } else {
      // Only --data is left at this point.
      line.data = std::filesystem::path(value);
    }
  }
  // Checked after all arguments are read, so --bind and --no-dev-sign-in may come in either order.
  // The default address is loopback and passes.
  if (line.dev_sign_in && !is_loopback_host(line.bind)) {
    return CommandLineProblem{
        "Development sign-in lets anyone in as a demo account, so it is "
        "offered only on a loopback address. Pass --no-dev-sign-in to "
        "listen on " +
        line.bind + "."};
  }
  return line;
}

// Only the font folder is filled in when this runs. The other defaults, such as port 8000 or
// espeak-ng, are written out by hand and have to be changed together with the initial values in
// CommandLine.
std::string usage_text() {
  return "Usage: zavo-api [options]\n"
         "The local ZAVO ONE API server, answering the console with demo data.\n"
         "\n"
         "  --port N       port to listen on (default 8000); 0 takes a free one, named in\n"
         "                 the line that says where the server listens\n"
         "  --bind HOST    address to listen on (default 127.0.0.1); any other than loopback\n"
         "                 needs --no-dev-sign-in\n"
         "  --data DIR     data folder for the database and the token key (default ./.data)\n"
         "  --reset-demo   start again from fresh demo data\n"
         "  --demo-history LENGTH  also seed Kōwhai Electrical, a demo business with LENGTH\n"
         "                 of daily work (30d, 1y, 2y, ...: days or years), into a fresh data\n"
         "                 folder (or with --reset-demo); the demo people belong to it too\n"
         "  --console-origin ORIGIN  an origin the web console is served from, such as\n"
         "                 http://127.0.0.1:4173; repeat for each. Only the console may call\n"
         "                 the API from a browser (default: http://127.0.0.1 and\n"
         "                 http://localhost on ports 4173 and 5173; the desktop shell's own\n"
         "                 origins always)\n"
         "  --no-dev-sign-in  no development sign-in with demo accounts (and no /dev/ routes)\n"
         "  --no-auth      no stand-in for the authentication service under /auth/v1/\n"
         "  --no-self-signup  only people an admin has given access can sign in\n"
         "  --auth-url URL the address browsers reach the authentication stand-in at, when\n"
         "                 that is not this server's own (a TLS front, say)\n"
         "  --phone-provider-url URL  the phone provider's REST API (https, no path); without\n"
         "                 it, this server's own stand-in under /phone-provider/ answers\n"
         "  --payment-api-url URL  Stripe's API (https); without it, this server's own\n"
         "                 stand-in under /stripe-stand-in/ answers while development sign-in\n"
         "                 is on, and plans can't be paid for online otherwise\n"
         "  --speech-program PROGRAM  makes the voice samples (default espeak-ng)\n"
         "  --ai-url URL   the AI model's Messages API for Ask ZAVO (https, no path), such as\n"
         "                 https://api.anthropic.com; its key comes from ZAVO_AI_KEY or\n"
         "                 DIR/ai.key. Without both, Ask ZAVO answers with its offline brain\n"
         "  --ai-model NAME  the model Ask ZAVO asks (default claude-sonnet-4-5)\n"
         "  --ai-routing quick_first|ai_always  whether the offline brain answers the\n"
         "                 questions it knows first (default) or the AI answers all\n"
         "  --dns-server HOST:PORT  the one DNS server asked for the TXT records that prove a\n"
         "                 domain is the business's (an IPv4 address); without it, the\n"
         "                 system's resolver\n"
         "  --push-contact ADDRESS  whom push services can write to about this server's\n"
         "                 phone notifications, a mailto: or https address (default\n"
         "                 mailto:help@zavo.one)\n"
         "  --font-dir FOLDER  the @fontsource packages whose files the web-font service\n"
         "                 (/css2, /fonts/) serves to designs (default " +
         settings::bundled_font_folder().string() +
         ")\n"
         "  --help         show this text\n"
         "\n"
         "The authentication stand-in keeps its publishable key in DIR/publishable.key; the key\n"
         "that seals authenticator-app keys and phone accounts' tokens is kept in\n"
         "DIR/sealing.key. Both are made on first start.\n"
         "E-mails are not sent. While development sign-in is on, GET /dev/outbox lists those\n"
         "to demo accounts, newest first, and all of them to a request whose X-Outbox-Key\n"
         "header holds the key kept in DIR/outbox.key. Every demo person signs in by e-mail\n"
         "with the development password\n"
         "(ZAVO_DEMO_PASSWORD, default \"kowhai-demo-2026\"); demo admins already have an\n"
         "authenticator app; GET /dev/authenticators tells the keys of every demo account's\n"
         "apps. The stand-in's Google consent page is offered only with development sign-in.\n"
         "\n"
         "Stripe's secret key comes from ZAVO_STRIPE_KEY and its webhook signing secret from\n"
         "ZAVO_STRIPE_WEBHOOK_SECRET; for the stand-in, both are made once in the data folder.\n"
         "Phone notifications (Web Push) are signed with a key made once and kept in\n"
         "DIR/push.key, sealed with the sealing key.\n"
         "The token key comes from the environment variable ZAVO_TOKEN_KEY (at least 32\n"
         "characters); without it, a random key is made once and kept in DIR/token.key.\n";
}

}  // namespace zavo::app
