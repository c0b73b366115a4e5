/*
 * Builds the context one run works on, binding the program, panels, services and game-pad records
 * it shares.
 */
#include "interpreter/run.h"

#include <chrono>

// The generator is seeded from the steady clock's count, so each run starts from a clock-derived
// seed.
RunContext::RunContext(Program& program, VariableTable& variables, DataStore& data, RunServices services,
                       PadRecords& pads, Screen* screen)
    : program(program),
      variables(variables),
      data(data),
      services(std::move(services)),
      pads(pads),
      screen(screen),
      rng(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())) {}
