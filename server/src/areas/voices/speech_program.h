#pragma once

#include <span>
#include <string>

namespace zavo::areas::voices {

enum class ProgramOutcome { finished, missing, failed };

// Runs `argv` (argv[0] found on PATH unless it holds a slash) with no shell, so nothing in it is
// ever read as shell text, its output thrown away, and waits for it. `failed` covers a non-zero
// exit, a signal, and a run longer than a minute, which is stopped.
ProgramOutcome run_program(std::span<const std::string> argv);

}  // namespace zavo::areas::voices
