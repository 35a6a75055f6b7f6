// SPDX-License-Identifier: MIT
#include <glib.h>

#include <memory>

#include "bench/BenchCase.h"

namespace zembrit {

namespace {

using KeyFile = std::shared_ptr<GKeyFile>;

// The deleter frees the key file when the last owner goes. Shared ownership is needed because
// std::function requires a copyable closure.
KeyFile NewKeyFile() { return {g_key_file_new(), g_key_file_free}; }

void LoadKeyFile(GKeyFile* file, const std::filesystem::path& path) {
    // Without flags GLib drops comments and translations on loading. No GError is collected, so a
    // failure is reported by the call's name alone.
    Require(g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr),
            "g_key_file_load_from_file");
}

// GLib hands out null-terminated arrays and strings that the caller owns: g_strfreev frees an
// array with its strings, g_free a single value.
void ReadEveryValue(GKeyFile* file) {
    gchar** groups = g_key_file_get_groups(file, nullptr);
    for (gchar** group = groups; *group != nullptr; ++group) {
        gchar** keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
        for (gchar** key = keys; *key != nullptr; ++key) {
            gchar* value = g_key_file_get_value(file, *group, *key, nullptr);
            Consume(std::char_traits<char>::length(value));
            g_free(value);
        }
        g_strfreev(keys);
    }
    g_strfreev(groups);
}

TimedWork PrepareLoad(const BenchData& data) {
    KeyFile file = NewKeyFile();
    // Both loading and reading back are timed, into a store created beforehand. The data is held
    // by reference and must outlive the returned work.
    return [file, &data] {
        LoadKeyFile(file.get(), data.IniPath());
        ReadEveryValue(file.get());
    };
}

TimedWork PrepareSave(const BenchData& data) {
    KeyFile file = NewKeyFile();
    auto target = data.SaveTarget(data.IniPath(), "gkeyfile");
    // Loads the copy that the timed save then replaces, so the input file stays as it was.
    LoadKeyFile(file.get(), target);
    return [file, target] {
        Require(g_key_file_save_to_file(file.get(), target.c_str(), nullptr),
                "g_key_file_save_to_file");
    };
}

TimedWork PrepareBuild(const BenchData& data) {
    KeyFile file = NewKeyFile();
    // The texts are made here, so the timed part only inserts and reads.
    auto records = std::make_shared<std::vector<RecordText>>(data.AllRecords());
    return [file, records] {
        for (const RecordText& record : *records) {
            g_key_file_set_value(file.get(), record.section.c_str(), record.key.c_str(),
                                 record.value.c_str());
        }
        // Reading starts after the last insert, so each lookup searches the full store.
        for (const RecordText& record : *records) {
            gchar* value = g_key_file_get_value(file.get(), record.section.c_str(),
                                                record.key.c_str(), nullptr);
            Consume(std::char_traits<char>::length(value));
            g_free(value);
        }
    };
}

TimedWork PrepareEdit(const BenchData& data) {
    KeyFile file = NewKeyFile();
    LoadKeyFile(file.get(), data.IniPath());
    // GKeyFile compares names case-sensitively, so varied case would add new keys instead of
    // rewriting the existing ones.
    auto plan = std::make_shared<EditPlan>(data.MakeEditPlan(false));
    return [file, plan] {
        for (const RecordText& write : plan->writes) {
            g_key_file_set_value(file.get(), write.section.c_str(), write.key.c_str(),
                                 write.value.c_str());
        }
        for (const std::string& section : plan->deletedSections) {
            g_key_file_remove_group(file.get(), section.c_str(), nullptr);
        }
        for (const RecordText& record : plan->deletedKeys) {
            // A key may have gone with its section or been drawn twice. Passing no GError and
            // ignoring the result makes such a removal a harmless miss.
            g_key_file_remove_key(file.get(), record.section.c_str(), record.key.c_str(), nullptr);
        }
    };
}

}  // namespace

// Nothing is loaded here: each case holds a lambda that prepares its store when run, and `data`
// must live until then.
BenchCases GKeyFileCases(const BenchData& data) {
    const std::string subject = "GKeyFile (INI)";
    return {
        {Workload::Load, Role::Peer, subject, [&data] { return PrepareLoad(data); }},
        {Workload::Save, Role::Peer, subject, [&data] { return PrepareSave(data); }},
        {Workload::Build, Role::Peer, subject, [&data] { return PrepareBuild(data); }},
        {Workload::Edit, Role::Peer, subject, [&data] { return PrepareEdit(data); }},
    };
}

}  // namespace zembrit
