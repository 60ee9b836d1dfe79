// Tests that the player's documents name every key a key file can use: the manual page's KEY
// FILES section and the key files' page (docs/key-files.md), against SDL 1.2's names of the game.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "rules/key_codes.h"
#include "rules/key_names.h"

namespace {

// The part of text from the first line that starts with first to the next line that starts
// with next (or the end).
std::string section(const std::string& text, const std::string& first, const std::string& next) {
    const std::size_t start = text.find("\n" + first);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = text.find("\n" + next, start + first.size() + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A roff argument with the escapes the page uses turned into their characters.
std::string unescaped(std::string_view roff) {
    constexpr std::pair<std::string_view, std::string_view> ESCAPES[] = {
        {"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\(ga", "`"}};
    std::string out;
    for (std::size_t i = 0; i < roff.size();) {
        bool replaced = false;
        for (const auto& [from, to] : ESCAPES) {
            if (roff.substr(i).starts_with(from)) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += roff[i++];
        }
    }
    return out;
}

// A macro line's arguments, double-quoted ones kept whole.
std::vector<std::string> arguments(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        const bool quoted = line[i] == '"';
        const std::size_t start = quoted ? i + 1 : i;
        const std::size_t end = line.find(quoted ? '"' : ' ', start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        out.push_back(unescaped(line.substr(start, stop - start)));
        i = quoted ? stop + 1 : stop;
    }
    return out;
}

// What the manual page's text sets in bold: .B's arguments as one text, every other argument of
// .BR (from the first) and of .RB (from the second), one by one.
std::set<std::string> bold_texts(const std::string& roff) {
    std::set<std::string> bold;
    std::size_t start = 0;
    while (start < roff.size()) {
        std::size_t end = roff.find('\n', start);
        end = end == std::string::npos ? roff.size() : end;
        const std::string_view line(roff.data() + start, end - start);
        start = end + 1;
        const int first_bold = line.starts_with(".BR ") ? 0 : line.starts_with(".RB ") ? 1 : -1;
        if (line.starts_with(".B ")) {
            std::string joined;
            for (const std::string& word : arguments(line.substr(3))) {
                joined += (joined.empty() ? "" : " ") + word;
            }
            bold.insert(joined);
        } else if (first_bold >= 0) {
            const std::vector<std::string> args = arguments(line.substr(4));
            for (std::size_t k = static_cast<std::size_t>(first_bold); k < args.size(); k += 2) {
                bold.insert(args[k]);
            }
        }
    }
    return bold;
}

// A name the documents give as one end of a range ("f1 to f15", "world 0 to world 95", "[0] to
// [9]") rather than one by one: true for the names inside such a range.
bool inside_a_range(const std::string& name) {
    const auto number_after = [&](std::string_view prefix, std::string_view suffix) {
        if (!name.starts_with(prefix) || !name.ends_with(suffix) ||
            name.size() <= prefix.size() + suffix.size()) {
            return -1;
        }
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        return digits.find_first_not_of("0123456789") == std::string::npos ? std::stoi(digits) : -1;
    };
    const int f = number_after("f", "");
    const int world = number_after("world ", "");
    const int pad = number_after("[", "]");
    return (f > 1 && f < 15) || (world > 0 && world < 95) || (pad > 0 && pad < 9);
}

// Every name of a key that a key file may bind and the documents must spell out: not a sign or a
// letter of its own (the documents name those as "themselves" and "by their sign"), not inside
// a range, and not Pause, one of the program's keys.
std::vector<std::string> names_to_document() {
    std::vector<std::string> names;
    for (int sym = 0; sym < KEY_CODE_LIMIT; ++sym) {
        const char* name = key_name(sym);
        if (name == nullptr || std::string_view(name).size() == 1 || inside_a_range(name) ||
            std::string_view(name) == "pause") {
            continue;
        }
        names.emplace_back(name);
    }
    return names;
}

TEST(KeyNameDocuments, TheManualPageNamesEveryKeyInBold) {
    const std::string page = read_file(MANUAL_PAGE_FILE);
    const std::string key_files = section(page, ".SH KEY FILES", ".SH ");
    ASSERT_FALSE(key_files.empty()) << MANUAL_PAGE_FILE << " has no KEY FILES section";
    const std::set<std::string> bold = bold_texts(key_files);
    for (const std::string& name : names_to_document()) {
        EXPECT_TRUE(bold.contains(name))
            << "the manual page's KEY FILES do not name '" << name << "'";
    }
}

TEST(KeyNameDocuments, TheKeyFilesPageNamesEveryKeyInCode) {
    const std::string page = read_file(KEY_FILES_PAGE);
    const std::string key_files = section(page, "## Key files", "## ");
    ASSERT_FALSE(key_files.empty()) << KEY_FILES_PAGE << " has no section \"Key files\"";
    for (const std::string& name : names_to_document()) {
        EXPECT_NE(key_files.find("`" + name + "`"), std::string::npos)
            << KEY_FILES_PAGE << " does not name '" << name << "'";
    }
}

}  // namespace
