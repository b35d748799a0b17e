// The process entry: the benchmark takes no arguments and always exits with code 0.
#include "driver/run_benchmark.h"
#include "platform/platform.h"

int main() {
  PrepareProcess();
  RunBenchmark();
  EndProcess();
}
