// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "bench/BenchCase.h"
#include "profile/ProfileItem.h"

namespace zembrit {

namespace {

TimedWork PreparePugiLoad(const std::filesystem::path& path) {
    auto document = std::make_shared<pugi::xml_document>();
    return [document, path] {
        Require(document->load_file(path.c_str()), "pugixml load_file");
        for (const pugi::xml_node section : document->document_element().children()) {
            for (const pugi::xml_node record : section.children()) {
                Consume(std::char_traits<char>::length(section.name()) +
                        std::char_traits<char>::length(record.name()) +
                        std::char_traits<char>::length(record.child_value()));
            }
        }
    };
}

// libxml2 reads the file with the store's own options and tells callbacks that
// only take the length of each name and text.
void CountName(void* /*context*/, const xmlChar* localName, const xmlChar* /*prefix*/,
               const xmlChar* /*uri*/, int /*namespaces*/, const xmlChar** /*namespaceList*/,
               int /*attributes*/, int /*defaulted*/, const xmlChar** /*attributeList*/) {
    Consume(std::char_traits<char>::length(reinterpret_cast<const char*>(localName)));
}

void CountText(void* /*context*/, const xmlChar* /*text*/, int length) {
    Consume(static_cast<std::size_t>(length));
}

TimedWork PrepareSaxLoad(const std::filesystem::path& path) {
    return [path] {
        const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
            xmlNewParserCtxt(), xmlFreeParserCtxt);
        Require(parser != nullptr, "xmlNewParserCtxt");
        *parser->sax = xmlSAXHandler{};
        parser->sax->initialized = XML_SAX2_MAGIC;
        parser->sax->startElementNs = CountName;
        parser->sax->characters = CountText;
        parser->sax->cdataBlock = CountText;
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        Require(file >= 0, "open");
        xmlCtxtReadFd(parser.get(), file, path.c_str(), nullptr,
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_COMPACT);
        close(file);
        Require(parser->wellFormed != 0, "libxml2 SAX parse");
    };
}

TimedWork PreparePugiSave(const BenchData& data) {
    auto target = data.SaveTarget(data.XmlPath(), "pugixml");
    auto document = std::make_shared<pugi::xml_document>();
    Require(document->load_file(target.c_str()), "pugixml load_file");
    return [document, target] {
        Require(document->save_file(target.c_str(), "\t",
                                    pugi::format_indent | pugi::format_no_declaration),
                "pugixml save_file");
    };
}

void WriteAll(int file, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = write(file, text.data() + written, text.size() - written);
        Require(step > 0, "write");
        written += static_cast<std::size_t>(step);
    }
}

// The same bytes as the store writes, made durable under the file's name:
// without the directory's flush a crash could still bring back the old file.
TimedWork PrepareDurableSave(const BenchData& data) {
    auto target = data.SaveTarget(data.XmlPath(), "raw");
    return [target, &data] {
        const std::string temporary = target.string() + ".new";
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Require(file >= 0, "open");
        WriteAll(file, data.XmlText());
        Require(fdatasync(file) == 0, "fdatasync");
        Require(close(file) == 0, "close");
        Require(std::rename(temporary.c_str(), target.c_str()) == 0, "rename");
        const int directory = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        Require(directory >= 0, "open the directory");
        Require(fsync(directory) == 0, "fsync the directory");
        Require(close(directory) == 0, "close the directory");
    };
}

// N records as the store holds them, and as many random ones given a new
// value as EDIT performs operations: what is left is reaching a record spread
// over the store's memory. As with a caller's edits, each reaches its record
// only once the one before is done: the next position waits on the record
// just written (the size's top bits are always zero), so the processor cannot
// fetch the records of several edits at once.
TimedWork PrepareBareEdit(const BenchData& data) {
    auto records = std::make_shared<std::vector<CProfileItem>>();
    for (RecordText& record : data.AllRecords()) {
        records->emplace_back(std::move(record.section), std::move(record.key),
                              std::move(record.value));
    }
    auto writes = std::make_shared<std::vector<RecordText>>(data.MakeEditPlan(false).writes);
    auto touched = std::make_shared<std::vector<std::size_t>>(data.TouchedRecords());
    return [records, writes, touched] {
        std::size_t carry = 0;
        for (std::size_t i = 0; i < touched->size(); ++i) {
            CProfileItem& record = (*records)[(*touched)[i] + carry];
            record.SetValue((*writes)[i % writes->size()].value);
            carry = record.GetValue().size() >> 62;
        }
    };
}

}  // namespace

BenchCases YardstickCases(const BenchData& data) {
    return {
        {Workload::Load, Role::Yardstick, kPugixml,
         [&data] { return PreparePugiLoad(data.XmlPath()); }},
        {Workload::HandLoad, Role::Yardstick, kPugixml,
         [&data] { return PreparePugiLoad(data.HandXmlPath()); }},
        {Workload::HandLoad, Role::Yardstick, kLibxml2Sax,
         [&data] { return PrepareSaxLoad(data.HandXmlPath()); }},
        {Workload::Save, Role::Yardstick, kPugixml, [&data] { return PreparePugiSave(data); }},
        {Workload::Save, Role::Yardstick, kDurableWrite,
         [&data] { return PrepareDurableSave(data); }},
        {Workload::Edit, Role::Yardstick, kBareEdit, [&data] { return PrepareBareEdit(data); }},
    };
}

}  // namespace zembrit
