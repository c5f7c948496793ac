// The forwarder on a station's backlog: 20,000 generated records
// (tests/records/generated_records.h) sent from a station's file to a PostgreSQL server of the
// benchmark's own, against one COPY of the same rows into the same tables in one transaction, the
// floor a server sets. The goal: forwarding at most 1.5x the COPY.
//
// Counters: records_per_s of forwarding; x_copy is forwarding's time over the COPY's. The server
// is started with the tests' script (postgres_server.sh) in the temporary folder and stopped at
// the end.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "generated_records.h"
#include "records/journal/record_forwarder.h"
#include "records/server/server_store.h"
#include "records/sqlite/sqlite_record_store.h"

namespace station {
namespace {

constexpr int kBacklog = 20000;
const std::vector<std::string> kTables = {"runs", "stages", "slow_dio", "fast_dio", "pane_lines"};

// The benchmark's server, started on first use.
class BenchServer {
 public:
  BenchServer() : dir_(std::filesystem::temp_directory_path() / "station-forwarding-bench") {
    const std::string start = Command("start");
    if (std::system(start.c_str()) != 0) {
      std::fprintf(stderr, "no server: %s failed\n", start.c_str());
      std::abort();
    }
    std::ifstream in(dir_ / "server.env");
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  ~BenchServer() { static_cast<void>(std::system(Command("stop").c_str())); }
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  // A fresh database with the records tables.
  std::string Database(const std::string& name) {
    Sql(Connection("postgres"), "DROP DATABASE IF EXISTS " + name);
    Sql(Connection("postgres"), "CREATE DATABASE " + name);
    std::string line;
    if (!records::InitServer(Connection(name), line)) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::abort();
    }
    return Connection(name);
  }

  static void Sql(const std::string& connection, const std::string& sql) {
    PGconn* conn = PQconnectdb(connection.c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(conn));
    }
    PQclear(result);
    PQfinish(conn);
  }

 private:
  std::string Command(const char* what) const {
    std::string line = STATION_POSTGRES_SERVER_SCRIPT;
    line += ' ';
    line += what;
    line += " '" + dir_.string() + "' >/dev/null";
    return line;
  }
  std::string Connection(const std::string& database) const {
    return "host=" + values_.at("SOCKET") + " port=" + values_.at("PORT") +
           " user=postgres dbname=" + database;
  }

  std::filesystem::path dir_;
  std::map<std::string, std::string> values_;
};

BenchServer& Server() {
  static BenchServer server;
  return server;
}

// A station's file holding the backlog, none of it forwarded.
const std::filesystem::path& BacklogFile() {
  static const std::filesystem::path file = [] {
    const auto path = std::filesystem::temp_directory_path() / "station-forwarding-backlog.sqlite";
    std::filesystem::remove(path);
    records::SqliteRecordStore store(path, records::OpenMode::ReadWrite);
    std::vector<records::RunRecord> chunk;
    for (int n = 0; n < kBacklog; ++n) {
      chunk.push_back(testing::GeneratedRecord(n));
      if (chunk.size() == 1000) {
        if (!store.SaveAll(chunk).value) std::abort();
        chunk.clear();
      }
    }
    return path;
  }();
  return file;
}

// Each table's rows as COPY gives them, from the server that has them.
std::vector<std::string> CopiedOut(const std::string& connection) {
  PGconn* conn = PQconnectdb(connection.c_str());
  std::vector<std::string> data;
  for (const std::string& table : kTables) {
    PGresult* result = PQexec(conn, ("COPY " + table + " TO STDOUT").c_str());
    PQclear(result);
    std::string rows;
    char* buffer = nullptr;
    int length = 0;
    while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
      rows.append(buffer, static_cast<std::size_t>(length));
      PQfreemem(buffer);
    }
    PQclear(PQgetResult(conn));
    data.push_back(std::move(rows));
  }
  PQfinish(conn);
  return data;
}

// The rows into their tables with one COPY each, in one transaction; its seconds.
double CopyIn(const std::string& connection, const std::vector<std::string>& data) {
  PGconn* conn = PQconnectdb(connection.c_str());
  const auto start = std::chrono::steady_clock::now();
  PQclear(PQexec(conn, "BEGIN"));
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    PQclear(PQexec(conn, ("COPY " + kTables[i] + " FROM STDIN").c_str()));
    PQputCopyData(conn, data[i].data(), static_cast<int>(data[i].size()));
    PQputCopyEnd(conn, nullptr);
    PGresult* result = PQgetResult(conn);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
      std::fprintf(stderr, "COPY %s: %s", kTables[i].c_str(), PQerrorMessage(conn));
    }
    PQclear(result);
  }
  PQclear(PQexec(conn, "COMMIT"));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PQfinish(conn);
  return seconds;
}

void ForwardBacklog(benchmark::State& state) {
  const std::filesystem::path& backlog = BacklogFile();
  double forwardSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto file = std::filesystem::temp_directory_path() / "station-forwarding-sent.sqlite";
    std::filesystem::copy_file(backlog, file, std::filesystem::copy_options::overwrite_existing);
    const std::string forwarded = Server().Database("forwarded");
    const auto start = std::chrono::steady_clock::now();
    {
      records::RecordForwarder forwarder(
          file, records::MakeServerStore(forwarded, "bench"),
          [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
      if (forwarder.WaitUntilIdle() != records::Forwarding::Working) {
        state.SkipWithError("forwarding failed");
      }
    }
    forwardSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(forwardSeconds);
    copySeconds = CopyIn(Server().Database("copied"), CopiedOut(forwarded));
    std::filesystem::remove(file);
  }
  state.counters["records_per_s"] = kBacklog / forwardSeconds;
  state.counters["copy_s"] = copySeconds;
  state.counters["x_copy"] = forwardSeconds / copySeconds;
}

// Three times: the machine's other work moves either figure by a tenth or more.
BENCHMARK(ForwardBacklog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
}  // namespace station

BENCHMARK_MAIN();
