// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"
#include "profile/Profile.h"
#include "profile/ProfileChange.h"
#include "profile/RecordRange.h"
#include "profile/Result.h"
#include "profile/SettingText.h"

namespace zembrit {

struct SettingsOptions {
    bool mustExist = false;  // a missing file is an error, not an empty profile
    bool merge = false;      // every Save merges with the file as others left it (Sync)
    bool keepLayout = true;  // a save keeps the file's own layout where it can
};

// The settings in one profile file: read when opened, written only by Save.
// Names compare as CProfile's do, ASCII letters folded; a read acts on the
// first record of a (section, key) pair, in store order.
//
// Threads: calls on different objects may run at once on any threads; calls
// on one object may not, unless the caller holds a lock of its own around
// each. Nothing here needs CoInitialize.
class ZEMBRIT_API Settings {
  public:
    using Options = SettingsOptions;

    // Reads the file at exactly `path` (relative to the working directory; no
    // other folder is tried). A missing file, or a missing folder, is an empty
    // profile that Save creates, unless `options.mustExist`.
    static Result<Settings> Open(std::string_view path, const Options& options = {});
    // Opens TITLE.xml in the user's own folder for the program (UserConfigFolder);
    // Save creates the folder when it is missing.
    static Result<Settings> OpenUser(std::string_view title, const Options& options = {});

    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    // Never writes: what Save did not write is dropped.
    ~Settings();

    // The first value of the pair as a T (see ParseSetting); nothing when
    // there is none or it is malformed for T.
    template <SettingValue T>
    std::optional<T> Get(std::string_view section, std::string_view key) const {
        const std::optional<std::string_view> text = Text(section, key);
        return text ? ParseSetting<T>(*text) : std::nullopt;
    }
    template <SettingValue T>
    T Get(std::string_view section, std::string_view key, T fallback) const {
        return Get<T>(section, key).value_or(std::move(fallback));
    }
    // Every value of the pair, in store order.
    std::vector<std::string> GetAll(std::string_view section, std::string_view key) const;

    // Sets the first record of the pair, or appends one. A section, key or
    // value that XML cannot carry is refused, and nothing changes.
    Result<void> Set(std::string_view section, std::string_view key, std::string_view value);
    template <SettingValue T>
    Result<void> Set(std::string_view section, std::string_view key, const T& value) {
        return Set(section, key, std::string_view(FormatSetting(value)));
    }
    // Appends a record, whether or not the pair has one already; refused as Set is.
    Result<void> Add(std::string_view section, std::string_view key, std::string_view value);
    // Makes `values` the pair's records, in order, appended after the others:
    // how many records they replaced. Refused, with nothing changed, when XML
    // cannot carry one of them.
    Result<std::size_t> SetAll(std::string_view section, std::string_view key,
                               std::initializer_list<std::string_view> values);
    template <std::ranges::input_range Values>
    Result<std::size_t> SetAll(std::string_view section, std::string_view key,
                               const Values& values) {
        std::vector<std::string> texts;
        for (const auto& value : values) texts.push_back(AsText(value));
        return SetTexts(section, key, texts);
    }
    // Removes the section's records, or the pair's: how many went.
    std::size_t Erase(std::string_view section);
    std::size_t Erase(std::string_view section, std::string_view key);

    // Distinct names in first-occurrence order and spelling.
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // Every record, in store order.
    RecordRange Records() const { return RecordRange(*m_profile); }
    // The records of one section, in store order.
    RecordRange Section(std::string_view name) const {
        return RecordRange(*m_profile, std::string(name));
    }

    // Writes every record atomically (a missing file is created), or with
    // options.merge merges them with the file as it is now (CProfile::Sync).
    Result<void> Save();
    // Reads the file again, keeping the edits not yet saved over it;
    // `changes`, when given, gets the pairs that were set or removed by that.
    Result<void> Reload(std::vector<ProfileChange>* changes = nullptr);

    const std::string& Path() const;
    // The store underneath, for code written against CProfile.
    CProfile& Legacy() { return *m_profile; }
    const CProfile& Legacy() const { return *m_profile; }

  private:
    explicit Settings(const Options& options);
    std::optional<std::string_view> Text(std::string_view section, std::string_view key) const;
    template <typename Value>
    static std::string AsText(const Value& value) {
        if constexpr (SettingValue<Value>) {
            return FormatSetting(value);
        } else {
            return std::string(std::string_view(value));
        }
    }
    Result<std::size_t> SetTexts(std::string_view section, std::string_view key,
                                 const std::vector<std::string>& values);

    std::unique_ptr<CProfile> m_profile;
    // The program whose user folder Save creates, for a store OpenUser opened.
    std::optional<std::string> m_userTitle;
};

}  // namespace zembrit
