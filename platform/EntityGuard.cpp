// SPDX-License-Identifier: MIT
#include "platform/EntityGuard.h"

#include <libxml/entities.h>

#include <algorithm>
#include <string_view>

#include "platform/AttributeLimit.h"

namespace zembrit::detail {

namespace {

// Works out what an entity would add to the document before the parser expands it, by walking its
// replacement text and, recursively, the entities it refers to. Admit starts the walk, Expand and
// ExpandReference call each other down the nesting, and Spend adds the result to one running total
// for the document. A refusal leaves its reason in m_reason and travels back up as an empty
// optional or false.
std::string NameOf(const xmlEntity* entity) { return reinterpret_cast<const char*>(entity->name); }

std::string_view ReplacementOf(const xmlEntity* entity) {
    if (entity->content == nullptr) return {};
    return {reinterpret_cast<const char*>(entity->content),
            static_cast<std::size_t>(std::max(entity->length, 0))};
}

// What a text without references adds, markup counted as the nodes it makes.
std::size_t CostOfText(std::string_view text) {
    // "<b/>" costs 4 bytes plus 64 for its one '<', so 68; an end tag's '<' counts as well.
    return text.size() +
           EntityGuard::kMarkupCost * static_cast<std::size_t>(std::ranges::count(text, '<'));
}

}  // namespace

bool EntityGuard::Admit(xmlDoc* document, xmlEntity* entity) {
    m_admitting = NameOf(entity);
    const std::optional<Expansion> expansion = Expand(document, entity, 1);
    return expansion && Spend(expansion->cost, "entity '" + m_admitting + "'");
}

bool EntityGuard::AdmitParameter(const xmlEntity* entity) {
    return Spend(CostOfText(ReplacementOf(entity)), "parameter entity '" + NameOf(entity) + "'");
}

bool EntityGuard::Spend(std::size_t cost, const std::string& what) {
    // A refused cost stays in the total, so once the bound is passed every later entity is refused
    // too.
    m_spent += cost;
    if (m_spent <= kMaxExpansion) return true;
    return Refuse("expanding " + what + " would make entities add more than " +
                  std::to_string(kMaxExpansion >> 20) + " MiB to the document");
}

bool EntityGuard::Refuse(const std::string& why) {
    m_reason = why;
    return false;
}

std::optional<EntityGuard::Expansion> EntityGuard::Expand(xmlDoc* document, xmlEntity* entity,
                                                          int depth) {
    const std::string name = NameOf(entity);
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return Expansion{1, 1};
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY) {
        Refuse(name == m_admitting
                   ? "entity '" + name +
                         "' is declared to lie outside the file, which is never read"
                   : "entity '" + m_admitting + "' uses entity '" + name +
                         "', declared to lie outside the file, which is never read");
        return std::nullopt;
    }
    if (const auto known = m_expansions.find(entity); known != m_expansions.end()) {
        // A known entity must still fit at this depth: with 2 levels it fits at depth 39, as 38 +
        // 2 is 40, but with 3 it reaches 41 and falls through to the refusal below.
        if (depth - 1 + known->second.levels <= kMaxDepth) return known->second;
    }
    if (depth > kMaxDepth || m_expansions.contains(entity)) {
        Refuse("entity '" + m_admitting + "' nests entities more than " +
               std::to_string(kMaxDepth) + " deep");
        return std::nullopt;
    }
    const std::string_view text = ReplacementOf(entity);
    if (MostAttributesInATag(text) > kMaxAttributes) {
        Refuse("entity '" + name + "' holds an element with more than " +
               std::to_string(kMaxAttributes) + " attributes, more than the reader takes");
        return std::nullopt;
    }
    // The set holds the entities on the current path only, so using one entity twice side by side
    // is no loop. Each way out after this point must take the entity off again.
    if (!m_open.insert(entity).second) {
        Refuse(name == m_admitting
                   ? "entity '" + name + "' refers back to itself"
                   : "entity '" + m_admitting + "' runs into a loop through entity '" + name + "'");
        return std::nullopt;
    }
    Expansion expansion{0, 1};
    bool complete = true;
    // Stops as soon as the bound is passed, since the rest of the text could not change the
    // verdict.
    for (std::size_t pos = 0; pos < text.size() && expansion.cost <= kMaxExpansion;) {
        const std::size_t end = text[pos] == '&' ? text.find(';', pos) : std::string_view::npos;
        if (end == std::string_view::npos) {
            // An '&' with no ';' after it lands here too and counts as an ordinary byte.
            expansion.cost += text[pos++] == '<' ? kMarkupCost + 1 : 1;
            continue;
        }
        const std::string_view reference = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        // A character reference never stands for more bytes than it is written in.
        if (reference.starts_with('#')) {
            // Adds back the '&' and ';' that the reference was cut from: "#65" counts as 5 bytes.
            expansion.cost += reference.size() + 2;
            continue;
        }
        const std::optional<Expansion> nested =
            ExpandReference(document, std::string(reference), depth + 1, complete);
        if (!nested) {
            m_open.erase(entity);
            return std::nullopt;
        }
        expansion.cost += nested->cost;
        // The deepest branch decides: an entity that uses one of 1 level and one of 3 has 4 levels
        // itself.
        expansion.levels = std::max(expansion.levels, nested->levels + 1);
    }
    m_open.erase(entity);
    // One byte over the bound is enough for Spend to refuse, and the cap keeps sums of nested
    // costs from overflowing.
    expansion.cost = std::min(expansion.cost, kMaxExpansion + 1);
    // An expansion with an undeclared name in it is worked out afresh next time, as that name may
    // be declared by then.
    if (complete) m_expansions.emplace(entity, expansion);
    return expansion;
}

std::optional<EntityGuard::Expansion> EntityGuard::ExpandReference(xmlDoc* document,
                                                                   const std::string& name,
                                                                   int depth, bool& complete) {
    const auto* const xmlName = reinterpret_cast<const xmlChar*>(name.c_str());
    if (xmlGetPredefinedEntity(xmlName) != nullptr) return Expansion{1, 1};
    xmlEntity* entity = xmlGetDocEntity(document, xmlName);
    if (entity == nullptr) {
        // Declared later, or never: the parser says which when it gets there.
        complete = false;
        // Counted as written, with its '&' and ';'.
        return Expansion{name.size() + 2, 1};
    }
    return Expand(document, entity, depth);
}

}  // namespace zembrit::detail
