/*
 * Runs the content lint and holds the helpers its checks share. The table checks go first and the
 * catalogue's files are added after them to the same request list, which checkAssets then walks,
 * so the order of these calls is the order of the findings. All findings gather in one Report;
 * runLint prints them and turns them into an exit code.
 */
#include "app/Lint.h"

#include "app/LintSupport.h"
#include "core/Utility.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace lint {

void Report::error(const std::string& file, int line, std::string message) {
    findings_.push_back({full(file), line, true, std::move(message)});
}

void Report::warning(const std::string& file, int line, std::string message) {
    findings_.push_back({full(file), line, false, std::move(message)});
}

std::string Report::full(const std::string& file) const {
    if (root_.empty()) return file;
    return root_.back() == '/' ? root_ + file : root_ + "/" + file;
}

void Requests::add(const std::string& path, assets::Kind kind, const std::string& file, int line,
                   const std::string& why) {
    // The first request for a path wins: a later one is dropped, so a missing file is reported
    // once, at the place that asked first.
    if (index_.count(path)) return;
    index_[path] = list_.size();
    list_.push_back({path, kind, file, line, why});
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<TableLine> tableLines(const std::string& text) {
    std::vector<TableLine> out;
    if (text.empty()) return out;
    const auto lines = CSVLoader::split(text, "\n");
    for (size_t i = 1; i < lines.size(); ++i) { // line 1 is the header
        auto cells = CSVLoader::split(lines[i], ",");
        if (Utility::trim(cells[0]).empty()) continue;
        out.push_back({static_cast<int>(i) + 1, std::move(cells)});
    }
    return out;
}

namespace {

std::string withoutCarriageReturn(const std::string& cell) {
    // Splitting on "\n" leaves the "\r" of a Windows line ending on the row's last cell, where it
    // would spoil the number.
    return !cell.empty() && cell.back() == '\r' ? cell.substr(0, cell.size() - 1) : cell;
}

} // namespace

std::optional<int> wholeNumber(const std::string& cell) {
    const std::string s = withoutCarriageReturn(cell);
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A lone sign has no digits. Nine digits at most keep the value within int: 999999999 fits,
    // while ten digits could overflow atoi.
    if (i == s.size() || s.size() - i > 9) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::atoi(s.c_str());
}

std::optional<double> decimal(const std::string& cell) {
    const std::string s = withoutCarriageReturn(cell);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole cell must be used up: "1.5" passes, "1.5x" stops early and gives nothing.
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

} // namespace lint

std::vector<LintFinding> lintAssets(const std::string& assetsDir, const LintReaders& readers,
                                    const std::vector<assets::Asset>& catalogue) {
    lint::Report report(assetsDir);
    lint::Requests requests;
    lint::checkTables(report, requests);
    lint::requestFixedAssets(requests, catalogue);
    lint::checkAssets(report, requests, readers);
    return report.findings();
}

int runLint(const std::string& assetsDir, const LintReaders& readers, std::ostream& out,
            const std::vector<assets::Asset>& catalogue) {
    const auto findings = lintAssets(assetsDir, readers, catalogue);
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
        out << f.file << ':' << f.line << ": " << (f.error ? "error: " : "warning: ") << f.message << '\n';
        (f.error ? errors : warnings)++;
    }
    out << "lint: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning" : " warnings") << " in " << assetsDir << '\n';
    // Warnings alone still return 0.
    return errors > 0 ? 1 : 0;
}
