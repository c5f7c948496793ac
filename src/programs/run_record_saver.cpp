#include "programs/run_record_saver.h"

#include <iostream>
#include <utility>

#include "engine/run_outcome_notes.h"
#include "programs/host_name.h"
#include "records/outcome_names.h"
#include "records/record_time.h"
#include "records/record_uuid.h"
#include "records/server/server_store.h"
#include "records/shown_text.h"
#include "records/sqlite/sqlite_functions.h"
#include "records/sqlite/sqlite_record_store.h"

namespace station {

namespace {

// What the station's end gives the forwarder, as it gives a locked records file: a few seconds.
constexpr std::chrono::milliseconds kForwardingAtEnd{5000};

}  // namespace

RunRecordSaver::RunRecordSaver(const RecordsSetup& setup, std::string version, PendingLogPtr log) {
  identity_.host = HostName();
  identity_.program = setup.program;
  identity_.version = std::move(version);
  identity_.simulated = setup.simulated;
  identity_.scenario = setup.scenario;
  if (!setup.file) return;
  const auto busyWait = setup.busyWait.value_or(records::kDefaultBusyWait);
  file_ = setup.file;
  busyWait_ = busyWait;
  // Lines may quote a server's or a file's words: they never reach the pane or the terminal
  // with a control character in them.
  const records::RecordWriter::Report report = [log = std::move(log)](const std::string& said) {
    const std::string line = records::EscapeControls(said);
    log->Push(LogPane::DetailPane, line);
    std::cerr << line + "\n" << std::flush;
  };
  // Without SQLite (a Windows without winsqlite3.dll) the runs go on, leaving no records.
  if (const auto& missing = records::sqlite::LoadedSqlite().problem) {
    report("Run records not kept: " + *missing);
    return;
  }
  if (setup.server) {
    if (const auto unsupported = records::ServerUnsupported()) {
      report("Run records not forwarded: " + *unsupported + "; they stay in the station's file");
    } else {
      forwarder_ = std::make_unique<records::RecordForwarder>(
          *setup.file,
          records::MakeServerStore(*setup.server,
                                   setup.station.empty() ? identity_.host : setup.station,
                                   records::kServerAnswerLimit),
          report, std::chrono::steady_clock::now, busyWait);
    }
  }
  writer_ = std::make_unique<records::RecordWriter>(
      std::make_shared<records::SqliteRecordStore>(*setup.file, records::OpenMode::ReadWrite,
                                                   records::SqliteStoreOptions{busyWait, {}}),
      report, records::UnsavedRecordsFile(*setup.file), [forwarder = forwarder_.get()] {
        if (forwarder != nullptr) forwarder->RecordSaved();
      });
}

std::optional<EarlierRun> RunRecordSaver::LatestRunOf(const std::string& serial) {
  if (!writer_) return std::nullopt;
  writer_->WaitUntilIdle();  // the run just before counts
  // A reader of its own: the writer's connection belongs to its thread.
  records::SqliteRecordStore store(*file_, records::OpenMode::ReadOnly,
                                   records::SqliteStoreOptions{busyWait_, {}});
  records::RecordFilter filter;
  filter.serial = serial;
  filter.limit = 1;
  const auto latest = store.List(filter);
  // Records that cannot be read leave the run a first one: the run itself must not wait on them.
  if (!latest.value || latest.value->empty()) return std::nullopt;
  const records::RecordSummary& found = latest.value->front();
  if (found.identity.serial != serial) return std::nullopt;
  return EarlierRun{std::string(records::Name(found.verdict)), found.identity.started,
                    found.identity.station.value_or(found.identity.host)};
}

void RunRecordSaver::BeforeClick(Log& log) {
  if (!writer_) return;
  started_ = std::chrono::system_clock::now();
  log.StartDetailCopy();
}

void RunRecordSaver::AfterClick(std::optional<RunOutcome> outcome, Log& log) {
  if (!writer_) return;
  std::optional<BoardRun> board = std::exchange(nextBoard_, std::nullopt);
  if (!outcome) {
    static_cast<void>(log.TakeDetailCopy());  // no run, no record: the copy is only ended
    return;
  }
  const auto ended = std::chrono::system_clock::now();
  TakeRunPanes(*outcome, log);
  records::RunRecord record{identity_, std::move(*outcome)};
  record.identity.started = records::FormatUtc(started_);
  record.identity.ended = records::FormatUtc(ended);
  record.identity.durationMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(ended - started_).count();
  // Made here, once: a retry or an import of the side file keeps the record once.
  record.identity.uuid = records::NewUuid();
  if (board) {
    record.identity.serial = std::move(board->serial);
    record.identity.operatorName = std::move(board->operatorName);
    record.identity.productionPlan = std::move(board->productionPlan);
    record.identity.retest = board->retest;
  }
  writer_->Submit(std::move(record));
}

void RunRecordSaver::WaitUntilSaved() {
  if (writer_) writer_->WaitUntilIdle();
}

void RunRecordSaver::Finish() {
  if (writer_) writer_->Finish();
  if (forwarder_) forwarder_->Finish(kForwardingAtEnd);
}

}  // namespace station
