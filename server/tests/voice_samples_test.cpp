// The receptionist's voices and their samples over HTTP: the list's links, a sample made once by
// the speech program and then served from the cache, byte ranges of it for media elements, and what
// happens without the program.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <vector>

#include "areas/voices/byte_range.h"
#include "areas/voices/voice_catalogue.h"
#include "demo/demo_people.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// The business in this path is Harbourside's, so the caller's organization decides whether the
// list is found.
const std::string kVoices = "/v1/products/quen/businesses/qb_org_harbourside/voices";
const std::string kUnavailable = "Voice samples aren't available on this server.";

// A stand-in for the speech program that notes each run in `runs` beside it, then does what
// `then` says with the arguments it was given.
std::filesystem::path write_program(const std::filesystem::path& folder, const std::string& then) {
  const auto program = folder / "speak";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // before it is made executable. The run is noted before `then`, so a run that fails still
  // counts, and `>>` adds a line without losing earlier ones.
  std::ofstream(program) << "#!/bin/sh\necho run >> '" << (folder / "runs").string() << "'\n"
                         << then << "\n";
  ::chmod(program.c_str(), 0755);
  return program;
}

// One line is one run. Before the first run the file does not exist, getline fails at once and the
// count is 0.
int runs(const std::filesystem::path& folder) {
  std::ifstream in(folder / "runs");
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    ++count;
  }
  return count;
}

// Keeps the body as raw bytes, unlike JsonReply, because a sample is audio and the range tests
// compare it byte by byte.
struct Fetched {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

// Starts a server whose speech program is a counting script. The script and its `runs` file live
// in tools_, apart from the server's data folder. Members are destroyed in reverse order, so
// server_ must stay last: it stops before the folders it uses are removed.
class VoiceSamples : public ::testing::Test {
 protected:
  // The real speech program, counted.
  explicit VoiceSamples(const std::string& then = "exec espeak-ng \"$@\"") {
    settings::ServerSettings settings;
    settings.phone.speech_program = write_program(tools_.path(), then).string();
    server_ = std::make_unique<TestServer>(data_.path(), settings);
  }

  // Uses a client of its own for each call, so several threads can fetch at once.
  Fetched fetch(const std::string& path, httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", server_->port());
    const auto result = client.Get(path, headers);
    if (!result) {
      // The ASSERT macros need a function returning void, so this records the failure and returns
      // a reply with status 0.
      ADD_FAILURE() << path << ": no answer";
      return {};
    }
    return {result->status, result->body, result->headers};
  }

  TempFolder tools_;
  TempFolder data_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(VoiceSamples, TheListLinksEachVoiceToItsSampleAtTheAddressTheConsoleUsed) {
  const auto viewer = server_->dev_login("usr_ana", std::string(demo::kHarbourside));
  const auto list = server_->get(kVoices, viewer);
  ASSERT_EQ(list.status, 200);
  const auto catalogue = areas::voices::voice_catalogue();
  ASSERT_EQ(list.body["voices"].size(), catalogue.size());
  // The client names this address and port in its Host header, and the links are expected to start
  // with it.
  const std::string base = "http://127.0.0.1:" + std::to_string(server_->port());
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const auto& voice = list.body["voices"][i];
    EXPECT_EQ(voice["voice_id"], catalogue[i].id);
    EXPECT_EQ(voice["name"], catalogue[i].name);
    EXPECT_EQ(voice["accent"], catalogue[i].accent);
    EXPECT_EQ(voice["gender"], catalogue[i].gender);
    EXPECT_EQ(voice["preview_url"],
              base + "/voice-samples/" + std::string(catalogue[i].id) + ".wav");
  }

  // The same server asked under another Host must link to that name, so the links follow the
  // request and not the bound address.
  const std::string named = "localhost:" + std::to_string(server_->port());
  const auto by_name = server_->send("GET", kVoices, "", viewer, {}, {{"Host", named}});
  EXPECT_EQ(by_name.body["voices"][0]["preview_url"],
            "http://" + named + "/voice-samples/" + std::string(catalogue[0].id) + ".wav");

  // A signed-in user of another organization gets 404, as if the business did not exist, while a
  // request without a token gets 401.
  const auto other = server_->dev_login("usr_hannah", std::string(demo::kRimuPhysio));
  EXPECT_EQ(server_->get(kVoices, other).status, 404);
  EXPECT_EQ(server_->get(kVoices).status, 401);
}

TEST_F(VoiceSamples, ASampleIsMadeOnceAndThenServedFromTheCache) {
  const auto first = fetch("/voice-samples/aroha.wav");
  ASSERT_EQ(first.status, 200) << first.body;
  // A WAV file starts with "RIFF", then four bytes of size, then "WAVE" at offset 8.
  EXPECT_EQ(first.body.substr(0, 4), "RIFF");
  EXPECT_EQ(first.body.substr(8, 4), "WAVE");
  EXPECT_GT(first.body.size(), 1000u) << "a spoken sentence, not an empty file";
  EXPECT_EQ(first.header("Content-Type"), "audio/wav");
  EXPECT_EQ(first.header("Cache-Control"), "public, max-age=86400");
  EXPECT_EQ(first.header("X-Content-Type-Options"), "nosniff");
  // This count is the baseline: it must still be 1 after the second request for the same voice,
  // and 2 after one for another voice.
  EXPECT_EQ(runs(tools_.path()), 1);

  const auto again = fetch("/voice-samples/aroha.wav");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(runs(tools_.path()), 1) << "served from the cache";

  EXPECT_EQ(fetch("/voice-samples/tama.wav").status, 200);
  EXPECT_EQ(runs(tools_.path()), 2) << "each voice has its own sample";
}

// The speech program falls back to its default voice for a voice it does not know, quietly.
TEST_F(VoiceSamples, EachVoiceSoundsDifferent) {
  std::map<std::string, std::string> voice_of_sample;
  for (const auto& voice : areas::voices::voice_catalogue()) {
    const auto sample = fetch("/voice-samples/" + std::string(voice.id) + ".wav");
    ASSERT_EQ(sample.status, 200) << voice.id;
    // The sample's bytes are the key, so a second voice with identical audio is not inserted, and
    // `same` then points to the earlier voice for the message.
    const auto [same, added] = voice_of_sample.emplace(sample.body, voice.id);
    EXPECT_TRUE(added) << voice.id << " sounds the same as " << same->second;
  }
}

// Asks for an uncached sample from four threads. Only the replies and the files left behind are
// checked, not the number of runs, so the test does not require the four requests to share one
// run.
TEST_F(VoiceSamples, FirstRequestsAtOnceEachGetTheWholeSample) {
  std::vector<std::future<Fetched>> fetches;
  for (int i = 0; i < 4; ++i) {
    fetches.push_back(
        std::async(std::launch::async, [this] { return fetch("/voice-samples/isla.wav"); }));
  }
  std::vector<std::string> bodies;
  for (auto& future : fetches) {
    const auto sample = future.get();
    EXPECT_EQ(sample.status, 200);
    bodies.push_back(sample.body);
  }
  const auto kept = fetch("/voice-samples/isla.wav");
  for (const auto& body : bodies) {
    EXPECT_EQ(body, kept.body) << "every first request got a whole file";
  }
  // No file ending in .making may remain in the sample folder once the requests are answered.
  std::size_t left_over = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data_.path() / "voice-samples")) {
    left_over += entry.path().extension() == ".making" ? 1 : 0;
  }
  EXPECT_EQ(left_over, 0u);
}

TEST_F(VoiceSamples, ARangeGivesThoseBytesOfTheSample) {
  const auto whole = fetch("/voice-samples/maya.wav").body;
  // The fixed offsets below, up to 100, must fall inside the file for the expected slices to hold.
  ASSERT_GT(whole.size(), 200u);
  const std::size_t size = whole.size();
  const std::string total = "/" + std::to_string(size);
  struct Case {
    std::string range;
    std::size_t first;
    std::size_t last;
  };
  // Both ends are inclusive, so 0-11 is 12 bytes. For a file of 1000 bytes, "bytes=-10" means the
  // last ten, 990-999, and "bytes=20-1500" is cut to 20-999.
  const Case cases[] = {
      {"bytes=0-11", 0, 11},
      {"bytes=100-", 100, size - 1},
      {"bytes=-10", size - 10, size - 1},
      {"bytes=5-5", 5, 5},
      {"bytes=20-" + std::to_string(size + 500), 20, size - 1},
  };
  for (const auto& c : cases) {
    const auto slice = fetch("/voice-samples/maya.wav", {{"Range", c.range}});
    EXPECT_EQ(slice.status, 206) << c.range;
    EXPECT_EQ(slice.body, whole.substr(c.first, c.last - c.first + 1)) << c.range;
    EXPECT_EQ(slice.header("Content-Range"),
              "bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + total)
        << c.range;
    EXPECT_EQ(slice.header("Content-Type"), "audio/wav") << c.range;
  }
  // The last byte is at size - 1, so a range starting at size has nothing to give. The 416 answer
  // still reports the total, with `*` in place of a range.
  const auto past_the_end =
      fetch("/voice-samples/maya.wav", {{"Range", "bytes=" + std::to_string(size) + "-"}});
  EXPECT_EQ(past_the_end.status, 416);
  EXPECT_EQ(past_the_end.header("Content-Range"), "bytes */" + std::to_string(size));
  // Several ranges at once are not offered: the whole file is an answer HTTP allows.
  const auto several = fetch("/voice-samples/maya.wav", {{"Range", "bytes=0-1,5-6"}});
  EXPECT_EQ(several.status, 200);
  EXPECT_EQ(several.body, whole);
}

// Covers an unknown name, a known name in the wrong case, another extension and an encoded slash.
// The run count of 0 shows that none of them starts the speech program.
TEST_F(VoiceSamples, AnUnknownVoiceHasNoSample) {
  for (const char* path : {"/voice-samples/nobody.wav", "/voice-samples/Aroha.wav",
                           "/voice-samples/aroha.mp3", "/voice-samples/..%2faroha.wav"}) {
    EXPECT_EQ(fetch(path).status, 404) << path;
  }
  EXPECT_EQ(runs(tools_.path()), 0);
}

// `what` becomes the test's name and `then` the end of the script.
struct BrokenProgram {
  const char* what;
  std::string then;
};

class WithoutASpeechProgram : public VoiceSamples,
                              public ::testing::WithParamInterface<BrokenProgram> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
  // used here.
  WithoutASpeechProgram() : VoiceSamples(GetParam().then) {}
};

TEST_P(WithoutASpeechProgram, SamplesAreUnavailableAndNothingIsKept) {
  const auto reply = fetch("/voice-samples/jack.wav");
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(json::parse(reply.body)["message"], kUnavailable);
  EXPECT_EQ(fetch("/voice-samples/jack.wav").status, 503) << "a failure is not kept";
  // Two requests made two runs, so the second 503 came from a new attempt and not from a stored
  // failure.
  EXPECT_EQ(runs(tools_.path()), 2);
}

// The second and third programs both exit with 0, so success takes more than the exit status: a
// file must exist and its content must be a sound.
INSTANTIATE_TEST_SUITE_P(Programs, WithoutASpeechProgram,
                         ::testing::Values(BrokenProgram{"exits with a failure", "exit 1"},
                                           BrokenProgram{"writes no file", "exit 0"},
                                           // $6 is the file to write.
                                           BrokenProgram{"writes something else",
                                                         "echo 'not a sound' > \"$6\""}),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.what)) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "exit 1" would become "exit_1". The cast is needed because isalnum
                             // is undefined for negative char values.
                             name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                           }
                           return name;
                         });

// Here there is no program to start at all. The server must still come up, since its constructor
// throws otherwise, and answer 503 as it does for a program that fails.
TEST(VoiceSampleProgram, AMissingProgramMeansNoSamples) {
  TempFolder data;
  settings::ServerSettings settings;
  settings.phone.speech_program = (data.path() / "no-such-program").string();
  TestServer server(data.path(), settings);
  httplib::Client client("127.0.0.1", server.port());
  const auto reply = client.Get("/voice-samples/aroha.wav");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 503);
  EXPECT_EQ(json::parse(reply->body)["message"], kUnavailable);
}

TEST(ByteRange, ReadsOneRangeOfBytesAndLeavesTheRestToTheWholeFile) {
  using areas::voices::ByteRange;
  using areas::voices::NotSatisfiable;
  using areas::voices::requested_range;
  using areas::voices::WholeFile;
  using Answer = std::variant<WholeFile, ByteRange, NotSatisfiable>;
  // Turns the three possible answers into one text, so a table row can state its result and a
  // mismatch prints readably.
  const auto describe = [](const Answer& answer) -> std::string {
    if (std::holds_alternative<WholeFile>(answer)) {
      return "whole";
    }
    if (std::holds_alternative<NotSatisfiable>(answer)) {
      return "none";
    }
    const auto& range = std::get<ByteRange>(answer);
    return std::to_string(range.first) + "-" + std::to_string(range.last);
  };
  struct Case {
    std::optional<std::string_view> header;
    std::size_t size;
    std::string expected;
  };
  // An unusable header is ignored and gives the whole file: a backwards range, another unit, a
  // stray space, or a number too large for 64 bits. A well-formed range with no bytes to give is
  // "none", such as "-0" or any range of an empty file. A suffix longer than the file, 500 of 100,
  // gives all of it.
  const Case cases[] = {
      {std::nullopt, 100, "whole"}, {"bytes=0-99", 100, "0-99"},
      {"bytes=0-", 100, "0-99"},    {"bytes=99-", 100, "99-99"},
      {"bytes=100-", 100, "none"},  {"bytes=-1", 100, "99-99"},
      {"bytes=-500", 100, "0-99"},  {"bytes=-0", 100, "none"},
      {"bytes=0-0", 0, "none"},     {"bytes=50-10", 100, "whole"},
      {"bytes=a-b", 100, "whole"},  {"bytes=1-2,4-5", 100, "whole"},
      {"items=0-1", 100, "whole"},  {"bytes=-", 100, "whole"},
      {"bytes= 0-1", 100, "whole"}, {"bytes=0-99999999999999999999999", 100, "whole"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(requested_range(c.header, c.size)), c.expected)
        << c.header.value_or("(none)") << " of " << c.size;
  }
}

}  // namespace
}  // namespace zavo::testing
