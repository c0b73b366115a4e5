// The start task, the joint, and the tasks that only mark a place.
#include "interpreter/executors.h"
#include "interpreter/run.h"

Status ExecRUN(RunContext& run) {
  // Record each pad's resting position; a pad that does not answer keeps
  // its old record and is refused by JOY for this run.
  for (int id = 0; id < int(run.pads.size()); ++id) {
    JoyInfo info;
    PadRecord& pad = run.pads[size_t(id)];
    if (run.services.pads.joyGetPos(id, info)) {
      pad.neutral_x = info.x;
      pad.neutral_y = info.y;
      pad.ready = true;
      pad.serial = run.services.pads.Arrival(id).serial;
    } else {
      pad.ready = false;
      pad.serial = 0;
    }
  }
  return Ok();
}

Status ExecJIN(RunContext& run) {
  run.running = false;
  return Ok();
}
Status ExecEND(RunContext& run) {
  run.running = false;
  return Ok();
}
Status ExecNOP(RunContext&) { return Ok(); }
Status ExecLBL(RunContext&) { return Ok(); }
Status ExecFUN(RunContext&) { return Ok(); }
