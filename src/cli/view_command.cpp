/*
 * Registers the view commands' options and prints a comparison in one of two ways. For JSON,
 * printComparison streams rows through a JsonWriter that drains to standard output as it fills.
 * For text, it gathers every row first, because table needs every width before its first line.
 * Both ways run the walk with a whole-listing query and hand each row to seen before it is
 * printed, so callers can judge rows they do not keep.
 */
#include "cli/view_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/standard_output.h"
#include "cli/terminal_text.h"
#include "model/text.h"
#include "wire/view_json.h"

namespace varnel::cli {

namespace {

Tint statusTint(std::string_view first) {
  namespace status = config::status;
  // Only the first status word sets the colour: same or present is green, error and the missing
  // kinds are red, any other word is yellow.
  if (first == status::same || first == status::present) return Tint::green;
  if (first == status::error || first == status::missing || first == status::missingBaselineKey) return Tint::red;
  return Tint::yellow;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string cellText(const config::Cell& cell) {
  // Invalid is tested before Present, so an invalid cell reads "(invalid)" whatever its Present
  // flag.
  if (cell.Invalid) return "(invalid)";
  if (!cell.Present) return "(absent)";
  return cell.Entry.Value.empty() ? "(empty)" : config::escapeControls(cell.Entry.Value);
}

// Rows of cells, the header first, each column as wide as its widest cell;
// only the status column is coloured, after its width is taken.
std::string table(const std::vector<config::Summary>& files, const std::vector<config::Row>& rows, bool colour) {
  // The header has KEY, STATUS and one column per file, and its size sets how many widths there
  // are.
  std::vector<std::vector<std::string>> lines{{"KEY", "STATUS"}};
  for (const config::Summary& file : files) lines.front().push_back(config::escapeControls(file.Name));
  for (const config::Row& row : rows) {
    std::vector<std::string> line{config::escapeControls(row.Key), joined(row.Status)};
    for (const config::Cell& cell : row.Cells) line.push_back(cellText(cell));
    lines.push_back(std::move(line));
  }
  std::vector<std::size_t> widths(lines.front().size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
      // Widths are terminal columns, not bytes: a key of two wide characters counts 4.
      widths[i] = std::max(widths[i], displayWidth(line[i]));
    }
  }
  std::string out;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto& line = lines[n];
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // n > 0 skips the header; line n shows rows[n - 1], since lines starts with the header.
      const bool status = i == 1 && n > 0;
      text += status ? paint(line[i], statusTint(rows[n - 1].Status.front()), colour) : line[i];
      // Padding uses the uncoloured width, so escape sequences do not shift columns, and the last
      // cell gets none. Example: widths[0] 5 and cell "ab" of width 2 give 5 spaces before the
      // next column.
      if (i + 1 < line.size()) text += std::string(widths[i] - displayWidth(line[i]) + 2, ' ');
    }
    out += n == 0 ? paint(text, Tint::bold, colour) : text;
    out += '\n';
  }
  // One row reads "1 row"; zero and many read "N rows".
  return out + std::to_string(rows.size()) + (rows.size() == 1 ? " row\n" : " rows\n");
}

// "all" or empty, a status word, "warnings" or "errors", as the view's list
// has them; the message names them all.
CLI::Validator knownFilter(const std::vector<std::string_view>& filters) {
  std::string listed;
  for (const std::string_view name : filters) listed += (listed.empty() ? "" : ", ") + std::string(name);
  return CLI::Validator(
      [filters, listed](const std::string& given) -> std::string {
        // Empty text is accepted like a listed name.
        if (given.empty() || std::find(filters.begin(), filters.end(), given) != filters.end()) return "";
        return "unknown filter \"" + given + "\"; choose one of: " + listed;
      },
      "", "known filter");
}

}  // namespace

void addViewOptions(CLI::App& command, ViewOptions& options, const std::vector<std::string_view>& filters) {
  command.add_flag("--reveal", options.query.Reveal, "Show values instead of masking them");
  command.add_flag("--pretty", options.pretty, "Indent the JSON output");
  command
      .add_option("--filter", options.query.Filter,
                  "Only rows of this status word, \"warnings\" or \"errors\" (default \"all\")")
      ->type_name("F")
      ->check(knownFilter(filters))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--search", options.query.Search, "Only rows whose key path holds S, letter case ignored")
      ->type_name("S")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--format", options.format, "json (the default), or text: an aligned table for people")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"json", "text"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      .add_option("--color", options.colour,
                  "Colour the table's statuses: auto (on a terminal, unless NO_COLOR is set), always or never")
      ->type_name("WHEN")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void printComparison(const ViewOptions& options, const std::optional<config::BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files, const RowWalk& walk,
                     const std::function<void(const config::Row&)>& seen) {
  if (options.format == "text") {
    // wholeListing makes the query list every row on one page, so the pager counts rows without
    // cutting them.
    const config::NormalQuery query = config::wholeListing(options.query);
    config::Pager pager(query);
    std::vector<config::Row> rows;
    walk(query, pager, [&](config::Row&& row) {
      seen(row);
      rows.push_back(std::move(row));
    });
    writeOutput(table(files, rows, colourOn(colourChoice(options.colour))));
    return;
  }
  std::string out;
  config::JsonWriter w(out, options.pretty);
  // The drain is set before anything is written, so the writer can pass chunks to standard output
  // as its buffer grows.
  w.streamTo(drainToOutput);
  config::beginComparison(w, baseline, files);
  const config::NormalQuery query = config::wholeListing(options.query);
  config::Pager pager(query);
  walk(query, pager, [&](config::Row&& row) {
    seen(row);
    config::writeJson(w, row);
  });
  // The total and the page count are known only after the walk, so they close the object.
  config::endComparison(w, pager.total(), query.page, pager.pages());
  out.push_back('\n');
  drainToOutput(out);
}

}  // namespace varnel::cli
