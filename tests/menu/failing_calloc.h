// Makes one chosen calloc of the program under test fail, to reach the paths taken when memory runs out,
// and counts the calloc blocks not yet freed, to show that those paths leave none behind.
#pragma once

namespace failing_calloc {

// The calloc after `successes` more successful ones returns null; later ones succeed again.
void fail_after(int successes);
// Callocs made so far.
unsigned count();
// Blocks from calloc not freed yet.
unsigned outstanding();

}  // namespace failing_calloc
