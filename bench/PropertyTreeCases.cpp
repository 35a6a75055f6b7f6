// SPDX-License-Identifier: MIT
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <memory>

#include "bench/BenchCase.h"

namespace zembrit {

namespace {

namespace pt = boost::property_tree;
using Tree = std::shared_ptr<pt::ptree>;

void ReadXml(pt::ptree& tree, const std::filesystem::path& path) {
    // Without trimming, the line breaks and indentation between elements would be kept as text in
    // the tree.
    pt::read_xml(path.string(), tree, pt::xml_parser::trim_whitespace);
}

// "Section.Key", the tree's own path syntax, below the root element.
std::vector<RecordText> WithPaths(std::vector<RecordText> records) {
    // Record 250 becomes "xml.Section2.Key50". The section field is left as it was.
    for (RecordText& record : records) record.key = "xml." + record.section + "." + record.key;
    return records;
}

TimedWork PrepareLoad(const BenchData& data) {
    auto tree = std::make_shared<pt::ptree>();
    return [tree, &data] {
        ReadXml(*tree, data.XmlPath());
        // Each child is a pair of name and subtree, and a record's value is the data of its
        // subtree. Walking the children directly avoids a path lookup for each record.
        for (const auto& section : tree->get_child("xml")) {
            for (const auto& record : section.second) {
                Consume(section.first.size() + record.first.size() + record.second.data().size());
            }
        }
    };
}

TimedWork PrepareSave(const BenchData& data) {
    auto tree = std::make_shared<pt::ptree>();
    auto target = data.SaveTarget(data.XmlPath(), "ptree");
    // The tree is filled from the copy, which the timed part then overwrites.
    ReadXml(*tree, target);
    return [tree, target] {
        pt::write_xml(target.string(), *tree, std::locale(),
                      pt::xml_writer_make_settings<std::string>('\t', 1));
    };
}

TimedWork PrepareBuild(const BenchData& data) {
    auto tree = std::make_shared<pt::ptree>();
    auto records = std::make_shared<std::vector<RecordText>>(WithPaths(data.AllRecords()));
    return [tree, records] {
        // put creates the missing nodes along a path, so the first record of a section also
        // creates the section, and the very first one the root.
        for (const RecordText& record : *records) tree->put(record.key, record.value);
        for (const RecordText& record : *records) {
            Consume(tree->get<std::string>(record.key).size());
        }
    };
}

TimedWork PrepareEdit(const BenchData& data) {
    auto tree = std::make_shared<pt::ptree>();
    ReadXml(*tree, data.XmlPath());
    auto plan = std::make_shared<EditPlan>(data.MakeEditPlan(false));
    // Only the writes get full paths. Deletions start at the root element, so they need the plain
    // section and key names.
    plan->writes = WithPaths(std::move(plan->writes));
    return [tree, plan] {
        // Edits happen below this node and never remove it, so the reference stays valid
        // throughout.
        pt::ptree& root = tree->get_child("xml");
        for (const RecordText& write : plan->writes) tree->put(write.key, write.value);
        // Erasing by name removes every child of that name and does nothing if there is none.
        for (const std::string& section : plan->deletedSections) root.erase(section);
        for (const RecordText& record : plan->deletedKeys) {
            // The section may have been deleted just above; the optional is then empty, where
            // get_child would throw. A key already erased is simply not found.
            if (auto section = root.get_child_optional(record.section)) section->erase(record.key);
        }
    };
}

}  // namespace

// Each case keeps a reference to `data` and builds its tree only when it is prepared, so the data
// must outlive the returned list.
BenchCases PropertyTreeCases(const BenchData& data) {
    const std::string subject = "Boost.PropertyTree (XML)";
    return {
        {Workload::Load, Role::Peer, subject, [&data] { return PrepareLoad(data); }},
        {Workload::Save, Role::Peer, subject, [&data] { return PrepareSave(data); }},
        {Workload::Build, Role::Peer, subject, [&data] { return PrepareBuild(data); }},
        {Workload::Edit, Role::Peer, subject, [&data] { return PrepareEdit(data); }},
    };
}

}  // namespace zembrit
