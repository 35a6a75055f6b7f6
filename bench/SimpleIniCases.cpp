// SPDX-License-Identifier: MIT
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <memory>

#include "bench/BenchCase.h"

namespace zembrit {

namespace {

// Supplies the SimpleIni cases for loading, saving, building and editing INI data. Each Prepare
// function does its setup at once and returns a closure with the work to be timed, so moving a
// line across that border changes what is measured. The closure shares ownership of the ini
// object, which has to outlive the function that made it.
void LoadIni(CSimpleIniA& ini, const std::filesystem::path& path) {
    Require(ini.LoadFile(path.c_str()) == SI_OK, "CSimpleIniA::LoadFile");
}

void ReadEveryValue(const CSimpleIniA& ini) {
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            // The empty default keeps GetValue from returning null for a missing key, which length
            // could not take.
            Consume(std::char_traits<char>::length(ini.GetValue(section.pItem, key.pItem, "")));
        }
    }
}

TimedWork PrepareLoad(const BenchData& data) {
    auto ini = std::make_shared<CSimpleIniA>();
    return [ini, &data] {
        LoadIni(*ini, data.IniPath());
        ReadEveryValue(*ini);
    };
}

TimedWork PrepareSave(const BenchData& data) {
    auto ini = std::make_shared<CSimpleIniA>();
    auto target = data.SaveTarget(data.IniPath(), "simpleini");
    // Loads the very file that is later overwritten, so it must exist before the timed part
    // starts.
    LoadIni(*ini, target);
    return
        [ini, target] { Require(ini->SaveFile(target.c_str()) == SI_OK, "CSimpleIniA::SaveFile"); };
}

TimedWork PrepareBuild(const BenchData& data) {
    auto ini = std::make_shared<CSimpleIniA>();
    auto records = std::make_shared<std::vector<RecordText>>(data.AllRecords());
    return [ini, records] {
        for (const RecordText& record : *records) {
            ini->SetValue(record.section.c_str(), record.key.c_str(), record.value.c_str());
        }
        // Reading everything back makes this two operations per record, the count main.cpp divides
        // by: 1,000 records are 2,000 operations.
        for (const RecordText& record : *records) {
            Consume(std::char_traits<char>::length(
                ini->GetValue(record.section.c_str(), record.key.c_str(), "")));
        }
    };
}

TimedWork PrepareEdit(const BenchData& data) {
    auto ini = std::make_shared<CSimpleIniA>();
    LoadIni(*ini, data.IniPath());
    auto plan = std::make_shared<EditPlan>(data.MakeEditPlan(false));
    return [ini, plan] {
        for (const RecordText& write : plan->writes) {
            ini->SetValue(write.section.c_str(), write.key.c_str(), write.value.c_str());
        }
        // Deletions follow the writes, because SetValue creates what is missing and could bring a
        // deleted section back. A null key deletes the whole section.
        for (const std::string& section : plan->deletedSections) {
            ini->Delete(section.c_str(), nullptr);
        }
        for (const RecordText& record : plan->deletedKeys) {
            ini->Delete(record.section.c_str(), record.key.c_str());
        }
    };
}

}  // namespace

// Setup waits until a case's lambda is called, so a case that is not selected costs nothing. The
// lambdas hold data by reference, and it must outlive them.
BenchCases SimpleIniCases(const BenchData& data) {
    const std::string subject = "SimpleIni (INI)";
    return {
        {Workload::Load, Role::Peer, subject, [&data] { return PrepareLoad(data); }},
        {Workload::Save, Role::Peer, subject, [&data] { return PrepareSave(data); }},
        {Workload::Build, Role::Peer, subject, [&data] { return PrepareBuild(data); }},
        {Workload::Edit, Role::Peer, subject, [&data] { return PrepareEdit(data); }},
    };
}

}  // namespace zembrit
