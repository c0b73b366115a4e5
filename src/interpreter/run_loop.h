#pragma once
struct RunContext;

// Walks the chain from slot 0 until the run flag is cleared, then shows the
// finish message and silences the sound.
void RunLoop(RunContext& run);
// The two halves of RunLoop, for callers that report between them.
void RunTasks(RunContext& run);
void FinishRun(RunContext& run);

// Runs the routine of the task at run.slot. A run-time error is shown here,
// and only here, as a box titled "実行時エラー"; it ends the run.
void ExecuteTask(RunContext& run);
