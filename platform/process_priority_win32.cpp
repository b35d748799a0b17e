#include "platform/windows_api.h"

#include "platform/process_priority.h"

ProcessPriority CurrentProcessPriority() {
  switch (GetPriorityClass(GetCurrentProcess())) {
    case HIGH_PRIORITY_CLASS:
      return ProcessPriority::kHigh;
    case NORMAL_PRIORITY_CLASS:
      return ProcessPriority::kNormal;
    case BELOW_NORMAL_PRIORITY_CLASS:
      return ProcessPriority::kBelowNormal;
    default:
      return ProcessPriority::kOther;
  }
}

bool HighPriorityPermitted() {
  const HANDLE process = GetCurrentProcess();
  const DWORD found = GetPriorityClass(process);
  if (found == 0) return false;
  const bool permitted = SetPriorityClass(process, HIGH_PRIORITY_CLASS) != 0 &&
                         GetPriorityClass(process) == HIGH_PRIORITY_CLASS;
  SetPriorityClass(process, found);
  return permitted;
}

void SetBelowNormalPriority() {
  SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS);
}
