/*
 * Starts a program with CreateProcessW and catches its two outputs through pipes. RunChild turns
 * UTF-8 text into one quoted command line and one environment block, gives the child the
 * inheritable pipe ends and closes its own copies. Two threads run ReadAll while the caller waits
 * for the process or its time limit; both are joined before the exit code is sorted into a
 * ChildEnd.
 */
#include <windows.h>

#include <array>
#include <thread>

#include "child_process.h"

namespace station::e2e {

namespace {

std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text returns early. The
  // explicit length below keeps a terminating NUL out of the count.
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument as the C runtime's command-line splitter reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  // An empty argument needs quotes too, or it would vanish from the line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character is known. Before a quote they are doubled
    // and one more escapes the quote, so one becomes three; before any other character they stay
    // as they were.
    line.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += ch;
  }
  // Trailing backslashes meet the closing quote and must be doubled, or the last would escape it:
  // a folder ending in one backslash gets two.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The parent's environment with the setup's changes, as a block of NUL-ended entries.
std::wstring EnvironmentBlock(const ChildSetup& setup) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // Each entry ends in a NUL, and an empty entry ends the block.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(block);
  }
  // The '=' must follow the name directly, so PATH does not match an entry for PATHEXT.
  const auto named = [](const std::wstring& entry, const std::wstring& name) {
    // Names are case-blind on Windows; "=C:" entries of the drives keep their leading '='.
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
  };
  const auto drop = [&](const std::string& name) {
    const std::wstring wide = Wide(name);
    std::erase_if(entries, [&](const std::wstring& entry) { return named(entry, wide); });
  };
  // Unsetting comes first, so a name in both lists stays set. Dropping before each push leaves the
  // last value of a name that is set twice.
  for (const std::string& name : setup.unsetVariables) drop(name);
  for (const auto& [name, value] : setup.setVariables) {
    drop(name);
    entries.push_back(Wide(name) + L"=" + Wide(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  // The extra NUL after the last entry's own closes the block.
  block += L'\0';
  return block;
}

// ReadFile fails once the last write end is closed and the pipe is empty, which is how the loop
// ends.
void ReadAll(HANDLE pipe, std::string& sink) {
  std::array<char, 65536> buffer{};
  DWORD got = 0;
  while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 &&
         got > 0) {
    sink.append(buffer.data(), got);
  }
}

}  // namespace

std::string_view PlatformLineEnd() {
  return "\r\n";
}

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const ChildSetup& setup) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (CreatePipe(&outRead, &outWrite, &inherit, 0) == 0 ||
      CreatePipe(&errRead, &errWrite, &inherit, 0) == 0) {
    run.problem = "no pipe";
    return run;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE nullIn = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);

  std::wstring commandLine;
  // CreateProcessW gets no separate program name below and takes it from the first part of this
  // line, so the program is quoted like an argument.
  AppendQuoted(commandLine, Wide(program));
  for (const std::string& arg : args) AppendQuoted(commandLine, Wide(arg));
  std::wstring environment = EnvironmentBlock(setup);
  const std::wstring folder = setup.workingFolder ? setup.workingFolder->wstring() : L"";

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullIn;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  // Read before the CloseHandle calls, which may change the last error.
  const DWORD startError = GetLastError();
  // The parent's write ends must go, or the readers would never see the pipes end.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (nullIn != INVALID_HANDLE_VALUE) CloseHandle(nullIn);
  if (started == 0) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    run.problem = "CreateProcess failed with error " + std::to_string(startError);
    return run;
  }
  // Each pipe on a reader of its own, so that a full pipe never holds the child up.
  std::thread errReader(ReadAll, errRead, std::ref(run.err));
  std::thread outReader(ReadAll, outRead, std::ref(run.out));
  const DWORD waited =
      WaitForSingleObject(process.hProcess, static_cast<DWORD>(setup.limit.count()));
  if (waited != WAIT_OBJECT_0) {
    // Ending it closes its ends of the pipes, so the readers end too.
    static_cast<void>(TerminateProcess(process.hProcess, 255));
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  // run.out and run.err belong to the reader threads until these joins return.
  outReader.join();
  errReader.join();
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process.hProcess, &code) != 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(outRead);
  CloseHandle(errRead);
  // Looked at first, since the 255 given to TerminateProcess would otherwise pass for an ordinary
  // exit status. Among the codes counted as a crash is 0xC0000005, an access violation.
  if (waited != WAIT_OBJECT_0) {
    run.end = ChildEnd::TimedOut;
    run.problem = "did not finish in time";
  } else if (!known || code >= 0xC0000000u) {
    run.end = ChildEnd::Crashed;  // an exception code, not an exit status
    run.problem = "ended with code " + std::to_string(code);
  } else {
    run.end = ChildEnd::Exited;
    run.exitCode = static_cast<int>(code);
  }
  return run;
}

}  // namespace station::e2e
