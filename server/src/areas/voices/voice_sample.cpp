/*
 * Returns a voice's sample from the cache folder, or makes and keeps it on a miss. The file's name
 * is derived from the voice and the spoken text; a new sample is written by the speech program
 * under a temporary name, checked, and only then renamed to the name that readers look for.
 */
#include "areas/voices/voice_sample.h"

#include <array>
#include <fstream>
#include <sstream>

#include "areas/voices/speech_program.h"
#include "store/digest.h"
#include "store/ids.h"

namespace zavo::areas::voices {
namespace {

constexpr std::string_view kWordsPerMinute = "160";

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// The name tells what the sample says and how, so a changed greeting or speech voice is made
// again rather than served from an old file.
std::string file_name(const Voice& voice) {
  // The 16 hex digits kept are 64 bits of the hash, so the voice "tama" gives "tama-", 16 digits
  // and ".wav".
  const auto how =
      store::sha256_hex(std::string(voice.speech_voice) + "\n" + std::string(kWordsPerMinute) +
                        "\n" + std::string(kSampleGreeting));
  return std::string(voice.id) + "-" + how.substr(0, 16) + ".wav";
}

}  // namespace

bool looks_like_wave(std::string_view bytes) {
  // Bytes 4 to 7 hold a size and are not compared. The length test comes first because substr
  // throws when its start lies past the end.
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

std::optional<std::string> voice_sample(const settings::PhoneSettings& settings,
                                        const Voice& voice) {
  const auto& folder = settings.sample_cache_dir;
  const auto kept = folder / file_name(voice);
  // A kept file that cannot be read or lacks the WAVE header counts as a miss and is made again.
  if (auto bytes = read_file(kept); bytes && looks_like_wave(*bytes)) {
    return bytes;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return std::nullopt;
  }
  // The temporary file sits in the same folder so that the rename stays within one directory, and
  // the random part keeps simultaneous makers apart.
  const auto made = folder / ("." + file_name(voice) + "." + store::random_hex(8) + ".making");
  const std::array<std::string, 8> argv{settings.speech_program,
                                        "-v",
                                        std::string(voice.speech_voice),
                                        "-s",
                                        std::string(kWordsPerMinute),
                                        "-w",
                                        made.string(),
                                        std::string(kSampleGreeting)};
  const auto outcome = run_program(argv);
  auto bytes = outcome == ProgramOutcome::finished ? read_file(made) : std::nullopt;
  if (!bytes || !looks_like_wave(*bytes)) {
    std::filesystem::remove(made, error);
    return std::nullopt;
  }
  // A failed rename costs only the cache entry: the bytes are already in memory and are still
  // returned.
  std::filesystem::rename(made, kept, error);
  if (error) {
    std::filesystem::remove(made, error);
  }
  return bytes;
}

}  // namespace zavo::areas::voices
