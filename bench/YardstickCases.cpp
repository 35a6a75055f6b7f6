#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <pugixml.hpp>

#include "bench/BenchCase.h"

namespace {

TimedWork PreparePugiLoad(const BenchData& data) {
    auto document = std::make_shared<pugi::xml_document>();
    return [document, &data] {
        Require(document->load_file(data.XmlPath().c_str()), "pugixml load_file");
        for (const pugi::xml_node section : document->document_element().children()) {
            for (const pugi::xml_node record : section.children()) {
                Consume(std::char_traits<char>::length(section.name()) +
                        std::char_traits<char>::length(record.name()) +
                        std::char_traits<char>::length(record.child_value()));
            }
        }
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

// What any atomic replace of the file must at least do.
TimedWork PrepareRawSave(const BenchData& data) {
    auto target = data.SaveTarget(data.XmlPath(), "raw");
    return [target, &data] {
        const std::string temporary = target.string() + ".new";
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Require(file >= 0, "open");
        WriteAll(file, data.XmlText());
        Require(fdatasync(file) == 0, "fdatasync");
        Require(close(file) == 0, "close");
        Require(std::rename(temporary.c_str(), target.c_str()) == 0, "rename");
    };
}

}  // namespace

BenchCases YardstickCases(const BenchData& data) {
    return {
        {Workload::Load, Role::Yardstick, kPugixml, [&data] { return PreparePugiLoad(data); }},
        {Workload::Save, Role::Yardstick, kPugixml, [&data] { return PreparePugiSave(data); }},
        {Workload::Save, Role::Yardstick, kRawWrite, [&data] { return PrepareRawSave(data); }},
    };
}
