// SPDX-License-Identifier: MIT
#include <QSettings>
#include <QString>
#include <memory>

#include "bench/BenchCase.h"

namespace zembrit {

namespace {

using Settings = std::shared_ptr<QSettings>;

Settings OpenSettings(const std::filesystem::path& path) {
    return std::make_shared<QSettings>(QString::fromStdString(path.string()), QSettings::IniFormat);
}

// A record converted ahead of time, so that joining the path and converting to QString stay out of
// the timed parts.
struct QtRecord {
    QString path;  // "Section/Key"
    QString value;
};

std::vector<QtRecord> ToQt(const std::vector<RecordText>& records) {
    std::vector<QtRecord> converted;
    converted.reserve(records.size());
    for (const RecordText& record : records) {
        converted.push_back({QString::fromStdString(record.section + "/" + record.key),
                             QString::fromStdString(record.value)});
    }
    return converted;
}

// The same conversion for bare section names, which QSettings::remove takes as they are.
std::vector<QString> ToQt(const std::vector<std::string>& names) {
    std::vector<QString> converted;
    converted.reserve(names.size());
    for (const std::string& name : names) converted.push_back(QString::fromStdString(name));
    return converted;
}

void ReadEveryValue(QSettings& settings) {
    for (const QString& group : settings.childGroups()) {
        // Inside the group, keys are named without their section. Each beginGroup needs its
        // endGroup, or the next group would be looked up within this one.
        settings.beginGroup(group);
        for (const QString& key : settings.childKeys()) {
            Consume(static_cast<std::size_t>(settings.value(key).toString().size()));
        }
        settings.endGroup();
    }
}

// The settings outlive the timing, as the other subjects' stores do.
TimedWork PrepareLoad(const BenchData& data) {
    // The outer pointer holds a null Settings until the timed part opens the file. Through it the
    // closure can store the result without being mutable, and the opening itself is timed.
    auto loaded = std::make_shared<Settings>();
    return [loaded, &data] {
        *loaded = OpenSettings(data.IniPath());
        ReadEveryValue(**loaded);
    };
}

// QSettings writes only what changed, so the store is filled by setValue.
TimedWork PrepareSave(const BenchData& data) {
    Settings settings = OpenSettings(data.SaveTarget(data.IniPath(), "qsettings"));
    // The values go in untimed and wait as pending changes, leaving the writing to the timed sync.
    for (const QtRecord& record : ToQt(data.AllRecords())) {
        settings->setValue(record.path, record.value);
    }
    return [settings] {
        settings->sync();
        // sync returns nothing, so a failed write shows only in the status.
        Require(settings->status() == QSettings::NoError, "QSettings::sync");
    };
}

TimedWork PrepareBuild(const BenchData& data) {
    const std::filesystem::path path = data.Directory() / "built-qsettings.ini";
    // Clears what an earlier run may have left, so the store starts empty. A missing file is no
    // error for remove.
    std::filesystem::remove(path);
    Settings settings = OpenSettings(path);
    auto records = std::make_shared<std::vector<QtRecord>>(ToQt(data.AllRecords()));
    return [settings, records] {
        for (const QtRecord& record : *records) settings->setValue(record.path, record.value);
        // A second pass, so each lookup runs against the complete store.
        for (const QtRecord& record : *records) {
            Consume(static_cast<std::size_t>(settings->value(record.path).toString().size()));
        }
    };
}

TimedWork PrepareEdit(const BenchData& data) {
    // Works on a copy because QSettings may write pending edits back to its file, which would
    // change the input for later runs.
    Settings settings = OpenSettings(data.SaveTarget(data.IniPath(), "qsettings-edit"));
    Consume(static_cast<std::size_t>(settings->childGroups().size()));  // reads the file now
    const EditPlan plan = data.MakeEditPlan(false);
    // The plan itself ends with this function; the closure shares ownership of the converted lists
    // instead.
    auto writes = std::make_shared<std::vector<QtRecord>>(ToQt(plan.writes));
    auto sections = std::make_shared<std::vector<QString>>(ToQt(plan.deletedSections));
    auto keys = std::make_shared<std::vector<QtRecord>>(ToQt(plan.deletedKeys));
    return [settings, writes, sections, keys] {
        for (const QtRecord& write : *writes) settings->setValue(write.path, write.value);
        // Removing a section's name removes the keys below it too: "Section0" takes
        // "Section0/Key0" and its siblings along.
        for (const QString& section : *sections) settings->remove(section);
        // Keys that went with their section, or were drawn twice, are no longer there, and remove
        // then does nothing.
        for (const QtRecord& key : *keys) settings->remove(key.path);
    };
}

}  // namespace

// The lambdas defer all opening and converting to the run itself, so listing the cases costs no
// file access; `data` must stay alive until they have run.
BenchCases QSettingsCases(const BenchData& data) {
    const std::string subject = "QSettings (INI)";
    return {
        {Workload::Load, Role::Peer, subject, [&data] { return PrepareLoad(data); }},
        {Workload::Save, Role::Peer, subject, [&data] { return PrepareSave(data); }},
        {Workload::Build, Role::Peer, subject, [&data] { return PrepareBuild(data); }},
        {Workload::Edit, Role::Peer, subject, [&data] { return PrepareEdit(data); }},
    };
}

}  // namespace zembrit
