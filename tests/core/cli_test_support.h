#pragma once
// The fixture of the wrenna-cli tests: a fresh folder for each test and a way to run the tool in it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder for one test, removed with its files at the end.
class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wrenna-cli-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // The file's bytes; empty when it cannot be read.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The names in the folder, so that a left-over temporary file shows.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.c_str())) {
      while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  struct Run {
    int exitCode;
    std::string out, err;
  };

  // The command that runs wrenna-cli: WRENNA_CLI from the environment when set (so that the same
  // tests run the Windows exe under Wine: WRENNA_CLI="wine .../wrenna-cli.exe"), else the tool built here.
  static std::string CliCommand() {
    const char* command = std::getenv("WRENNA_CLI");
    return command != nullptr && command[0] != '\0' ? command : "'" WRENNA_CLI_PATH "'";
  }
  // True when the tests run the Windows exe.
  static bool RunsWindowsExe() { return std::getenv("WRENNA_CLI") != nullptr; }

  // Runs wrenna-cli with the arguments (shell words) in the folder, standard input from the file
  // `stdinName` (or empty), standard output and error captured unless `stdoutTo` names a file.
  // The files of the streams are removed again, so that they never show among the folder's files.
  Run Cli(const std::string& args, const std::string& stdinName = "", const std::string& stdoutTo = "") {
    Write(".stdin", "");
    return Shell(CliCommand() + " " + args + " <" + (stdinName.empty() ? ".stdin" : stdinName), stdoutTo);
  }

  // Runs the shell command line, in which "CLI" stands for wrenna-cli, with its standard output
  // and error captured as Cli does.
  Run CliIn(const std::string& commandLine) {
    std::string command = commandLine;
    for (size_t at = 0; (at = command.find("CLI", at)) != std::string::npos; at += CliCommand().size())
      command.replace(at, 3, CliCommand());
    return Shell("{ " + command + "; }", "");
  }

 private:
  Run Shell(const std::string& commandLine, const std::string& stdoutTo) {
    const std::string command =
        "cd '" + folder_ + "' && " + commandLine + " >" + (stdoutTo.empty() ? ".stdout" : stdoutTo) + " 2>.stderr";
    const int status = std::system(command.c_str());
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, stdoutTo.empty() ? Read(".stdout") : "", Read(".stderr")};
    for (const char* name : {".stdin", ".stdout", ".stderr"}) std::remove(Path(name).c_str());
    return run;
  }

 protected:
  std::string folder_;
};
