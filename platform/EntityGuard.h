// SPDX-License-Identifier: MIT
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zembrit::detail {

// Decides, reference by reference, whether the entities of one document may
// be expanded: only those declared in the document itself, nested no deeper
// than kMaxDepth, never looping back, holding no element with more attributes
// than the reader takes, and adding no more than kMaxExpansion bytes to the
// document in all, parameter entities included. Markup in an entity counts as
// kMarkupCost bytes, about what the node it becomes takes, so that an entity
// of elements is bounded by memory as well as one of text.
class EntityGuard {
  public:
    static constexpr std::size_t kMaxExpansion = std::size_t{16} << 20;
    static constexpr int kMaxDepth = 40;
    static constexpr std::size_t kMarkupCost = 64;

    // Whether `entity`, declared or referred to, may be expanded; it is then
    // counted against the bound. False, with Reason() telling why, when not.
    bool Admit(xmlDoc* document, xmlEntity* entity);
    // The same for an internal parameter entity. The parser asks at every
    // reference, those inside other parameter entities too, so each counts
    // only its own text.
    bool AdmitParameter(const xmlEntity* entity);
    const std::string& Reason() const { return m_reason; }

  private:
    struct Expansion {
        std::size_t cost;  // at most just over the bound
        int levels;        // of entities, this one included
    };

    // Nothing, with m_reason set, when `entity`, referred to `depth` levels
    // down, cannot be expanded.
    std::optional<Expansion> Expand(xmlDoc* document, xmlEntity* entity, int depth);
    // `complete` is cleared when the reference names no entity declared so far.
    std::optional<Expansion> ExpandReference(xmlDoc* document, const std::string& name, int depth,
                                             bool& complete);
    bool Refuse(const std::string& why);
    bool Spend(std::size_t cost, const std::string& what);

    std::string m_admitting;  // the name of the entity Admit looks at
    // Each entity whose replacement refers only to entities declared by then;
    // a later declaration cannot change its expansion.
    std::unordered_map<const xmlEntity*, Expansion> m_expansions;
    std::unordered_set<const xmlEntity*> m_open;  // being expanded: met again, it loops
    std::size_t m_spent = 0;
    std::string m_reason;
};

}  // namespace zembrit::detail
