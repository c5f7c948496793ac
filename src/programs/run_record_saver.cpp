#include "programs/run_record_saver.h"

#include <iostream>

#include "engine/run_outcome_notes.h"
#include "programs/host_name.h"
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

void RunRecordSaver::BeforeClick(Log& log) {
  if (!writer_) return;
  started_ = std::chrono::system_clock::now();
  log.StartDetailCopy();
}

void RunRecordSaver::AfterClick(std::optional<RunOutcome> outcome, Log& log) {
  if (!writer_) return;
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
