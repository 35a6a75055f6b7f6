// SPDX-License-Identifier: MIT
#include <memory>

#include "bench/BenchCase.h"
#include "platform/Com.h"
#include "profile/Legacy.h"

namespace zembrit {

namespace {

// Supplies the store's own cases and two yardsticks that run on the same CProfile class. A Prepare
// function takes a new profile with m_bAutoSave off, does the setup that should not count, and
// returns the timed work as a closure that shares the profile. Loads and saves go through Require,
// while the edits in between are plain calls. What stands before the return is not timed, so the
// place of a Load decides what a case measures.
std::shared_ptr<CProfile> NewProfile() {
    CoInitialize(nullptr);
    auto profile = std::make_shared<CProfile>();
    profile->m_bAutoSave = false;
    return profile;
}

// Serves both LOAD and LOAD-HAND, which differ only in the path. The closure keeps its own copy of
// it, as the argument may be gone by the time it runs.
TimedWork PrepareLoad(const std::filesystem::path& path) {
    auto profile = NewProfile();
    return [profile, path] {
        Require(profile->Load(path.string()), "CProfile::Load");
        // Touches the section, key and value of every item, so that the load is measured together
        // with reading its result.
        for (std::size_t i = 0; i < profile->GetCount(); ++i) {
            const CProfileItem& item = profile->GetItem(i);
            Consume(item.GetSection().size() + item.GetKey().size() + item.GetValue().size());
        }
    };
}

TimedWork PrepareSave(const BenchData& data) {
    auto profile = NewProfile();
    // Loaded from the save target and not from XmlPath itself, since the Save below is given no
    // path of its own.
    Require(profile->Load(data.SaveTarget(data.XmlPath(), "store").string()), "CProfile::Load");
    return [profile] { Require(profile->Save(), "CProfile::Save"); };
}

TimedWork PrepareBuild(const BenchData& data) {
    auto profile = NewProfile();
    auto records = std::make_shared<std::vector<RecordText>>(data.AllRecords());
    return [profile, records] {
        for (const RecordText& record : *records) {
            profile->WriteString(record.section, record.key, record.value);
        }
        // The second pass matches the peers' BUILD case: N writes and N reads, counted as 2N
        // operations.
        for (const RecordText& record : *records) {
            Consume(profile->GetString(record.section, record.key).size());
        }
    };
}

TimedWork PrepareEdit(const BenchData& data) {
    auto profile = NewProfile();
    Require(profile->Load(data.XmlPath().string()), "CProfile::Load");
    auto plan = std::make_shared<EditPlan>(data.MakeEditPlan(true));
    return [profile, plan] {
        for (const RecordText& write : plan->writes) {
            profile->WriteString(write.section, write.key, write.value);
        }
        // Same order as in the SimpleIni case: writes, then sections, then single keys.
        for (const std::string& section : plan->deletedSections) profile->DeleteSection(section);
        for (const RecordText& record : plan->deletedKeys) {
            profile->DeleteKey(record.section, record.key);
        }
    };
}

TimedWork PrepareSync(const BenchData& data) {
    auto profile = NewProfile();
    Require(profile->Load(data.SaveTarget(data.XmlPath(), "store-sync").string()),
            "CProfile::Load");
    // Needs at least one record, as front() on an empty vector is undefined.
    const RecordText edited = data.AllRecords().front();
    return [profile, edited] {
        // The added mark makes the value differ from the record's own, abc becoming abc!, so that
        // Sync has a change to carry.
        profile->WriteString(edited.section, edited.key, edited.value + "!");
        Require(profile->Sync(), "CProfile::Sync");
    };
}

// One `set` on the hand-written file: a load, an edit and a save, with the
// layout kept or, for the yardstick, written whole.
TimedWork PrepareSet(const BenchData& data, bool keepLayout, const std::string& subject) {
    auto profile = NewProfile();
    // Set before the file is loaded, and the only setting in which the two variants differ.
    profile->m_bKeepLayout = keepLayout;
    const std::string path = data.SaveTarget(data.HandXmlPath(), subject).string();
    // The record in the middle: index 5,000 of 10,000.
    const RecordText edited = data.AllRecords()[data.Records() / 2];
    // Unlike in PrepareSave, the load is inside the timed part, because a single set pays for it
    // too.
    return [profile, path, edited] {
        Require(profile->LoadFile(path), "CProfile::LoadFile");
        profile->WriteString(edited.section, edited.key, edited.value + "!");
        Require(profile->Save(), "CProfile::Save");
    };
}

// Times the load alone, which CheckLossless uses as the divisor for the LOSSLESS target. Nothing
// is written, so it reads the hand-written file directly.
TimedWork PrepareDocumentLoad(const BenchData& data) {
    auto profile = NewProfile();
    return [profile, &data] {
        Require(profile->LoadFile(data.HandXmlPath().string()), "CProfile::LoadFile");
        Consume(profile->GetCount());
    };
}

}  // namespace

// Three cases share LOSSLESS. Only one has the store's role, which is how ResultTable::Store finds
// it; the yardsticks are told apart by subject.
BenchCases StoreCases(const BenchData& data) {
    const std::string subject = "CProfile";
    return {
        {Workload::Load, Role::Store, subject, [&data] { return PrepareLoad(data.XmlPath()); }},
        {Workload::HandLoad, Role::Store, subject,
         [&data] { return PrepareLoad(data.HandXmlPath()); }},
        {Workload::Save, Role::Store, subject, [&data] { return PrepareSave(data); }},
        {Workload::Build, Role::Store, subject, [&data] { return PrepareBuild(data); }},
        {Workload::Edit, Role::Store, subject, [&data] { return PrepareEdit(data); }},
        {Workload::Sync, Role::Store, subject, [&data] { return PrepareSync(data); }},
        {Workload::Lossless, Role::Store, subject,
         [&data] { return PrepareSet(data, true, "lossless"); }},
        {Workload::Lossless, Role::Yardstick, kLoadAndSave,
         [&data] { return PrepareSet(data, false, "whole"); }},
        {Workload::Lossless, Role::Yardstick, kDocumentLoad,
         [&data] { return PrepareDocumentLoad(data); }},
    };
}

}  // namespace zembrit
