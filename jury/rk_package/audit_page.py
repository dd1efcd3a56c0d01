"""rk-audit's page: the audit as one self-contained HTML file (its style inside it; no script,
style sheet, font or image from elsewhere). The strategies' grid is coloured by verdict, every
cell also holds its mark as text, and a legend names the marks; the grid and the tables scroll
sideways inside the page on a narrow screen."""

import html
import os

from . import audit_report, cms
from .archive import write_file
from .strategies import MARKS, STRATEGIES

# Above this many tests a row of the page's grid counts its cells per group, as the terminal's
# does above audit.GRID_TESTS.
PAGE_GRID_TESTS = 200

# The colour of each mark: (background, text).
COLOURS = {
    "ok": ("#c6efce", "#0b4d1c"),
    "word": ("#ffc7ce", "#7a0010"),
    "margin": ("#ffd8a8", "#6b3500"),
    "sum": ("#ffb3b3", "#6e0000"),
    "value": ("#f4c2f0", "#5c0a57"),
    "read": ("#ffe699", "#5c4700"),
    "other": ("#d9d9d9", "#262626"),
    "fail": ("#404040", "#ffffff"),
}

STYLE = """
body { font-family: sans-serif; margin: 1rem; line-height: 1.4; color: #111; background: #fff; }
h1 { font-size: 1.4rem; } h2 { font-size: 1.15rem; margin-top: 1.5rem; }
.scroll { overflow-x: auto; max-width: 100%; border: 1px solid #ccc; }
table { border-collapse: collapse; font-size: 0.9rem; }
th, td { border: 1px solid #ccc; padding: 0.2rem 0.45rem; text-align: left; white-space: nowrap; }
thead th { background: #f0f0f0; position: sticky; top: 0; }
tbody th { background: #fafafa; position: sticky; left: 0; }
td.num { text-align: right; }
td.mark { text-align: center; font-family: monospace; }
ul.legend { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 0.4rem 1rem; }
ul.legend li { white-space: nowrap; }
.swatch { display: inline-block; min-width: 3.5em; text-align: center; font-family: monospace;
  border: 1px solid #999; margin-right: 0.3rem; }
"""


def mark_style():
    return "\n".join(f".m-{mark} {{ background: {bg}; color: {fg}; }}"
                     for mark, (bg, fg) in COLOURS.items())


def esc(value):
    return html.escape(str(value), quote=True)


def grid(result):
    """The strategies' grid: its header and a row per strategy, each cell of a test coloured by
    its verdict and holding its mark."""
    items = result.audited
    wide = len(items) > PAGE_GRID_TESTS
    head = ["strategy"] + (["accepted per group", "first failing test"] if wide else
                           [str(i + 1) for i in range(len(items))]) + \
        ["pass-fail", "Sum", "GroupMin"]
    titles = [""] + ([""] * 2 if wide else [item.name for item in items]) + [""] * 3
    out = ['<div class="scroll"><table class="grid" id="grid"><thead><tr>']
    out += [f'<th scope="col"{f" title={chr(34)}{esc(t)}{chr(34)}" if t else ""}>{esc(h)}</th>'
            for h, t in zip(head, titles)]
    out.append("</tr></thead><tbody>")
    for strategy in STRATEGIES:
        scores = result.scores[strategy.name]
        out.append(f'<tr><th scope="row">{esc(strategy.name)}</th>')
        if wide:
            out.append(f"<td>{esc(audit_report.group_counts(strategy.name, result))}</td>"
                       f"<td>{esc(scores.first_failed or '-')}</td>")
        else:
            for item in items:
                cell = item.cells[strategy.name]
                out.append(f'<td class="mark m-{esc(cell.mark)}" title="{esc(item.name)}: '
                           f'{esc(cell.message)}">{esc(cell.mark)}</td>')
        passed, total_sum, group_min = audit_report.score_cells(scores)
        out.append(f'<td class="mark m-{"ok" if scores.passed else "word"}">{passed}</td>'
                   f'<td class="num">{total_sum}</td><td class="num">{group_min}</td></tr>')
    out.append("</tbody></table></div>")
    return "".join(out)


def simple_table(rows, numeric=()):
    """A table of text cells, the first row its header and each row's first cell its head."""
    out = ['<div class="scroll"><table><thead><tr>']
    out += [f'<th scope="col">{esc(cell)}</th>' for cell in rows[0]]
    out.append("</tr></thead><tbody>")
    for row in rows[1:]:
        out.append(f'<tr><th scope="row">{esc(row[0])}</th>')
        out += [f'<td{" class=num" if i + 1 in numeric else ""}>{esc(cell)}</td>'
                for i, cell in enumerate(row[1:])]
        out.append("</tr>")
    out.append("</tbody></table></div>")
    return "".join(out)


def page(result):
    """The page's text."""
    items, (order, groups, written) = result.audited, result.layout
    strategies = "".join(f"<li><b>{esc(s.name)}</b>: {esc(s.words)}</li>" for s in STRATEGIES)
    legend = "".join(f'<li><span class="swatch m-{esc(mark)}">{esc(mark)}</span>{esc(words)}'
                     "</li>" for mark, words in MARKS)
    tests = [["#", "test", "group", "n", "S", "answer", "limits"]] + [
        [str(i + 1), item.name, item.group, str(item.n), str(item.total), item.answer,
         audit_report.limit_words(item)] for i, item in enumerate(items)]
    missing = audit_report.unreached(result)
    scores = [["strategy", "pass-fail", "first failing test", "CMS Sum", "CMS GroupMin",
               "GroupMin per group"]]
    for strategy in STRATEGIES:
        s = result.scores[strategy.name]
        scores.append([strategy.name, "pass" if s.passed else "fail", s.first_failed or "-",
                       audit_report.points(s.total_sum), audit_report.points(s.group_min),
                       ", ".join(f"{label} {audit_report.points(got)}/{p}"
                                 for label, p, got in s.groups)])
    scoring = (f"CMS Sum: {audit_report.points(cms.sum_points(order))} points per testcase"
               f"{' (what the CMS export writes for this folder)' if not written else ''}; "
               "CMS GroupMin: " + ", ".join(f"{esc(label)} {p}" for label, p, _ in groups) +
               f" points{' (what the CMS export writes for this folder)' if written else ''}.")
    title = f"rk-audit: {result.folder}"
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{esc(title)}</title>
<style>{STYLE}{mark_style()}
</style>
</head>
<body>
<h1>Audit of {esc(result.folder)}</h1>
<p>{len(items)} tests; {result.judged} answers judged by the checker's own rules (rk-judge).</p>
<h2>Strategies</h2>
<ul>{strategies}</ul>
<p>Each cell is the checker's verdict on the strategy's answer to a test (the tests by number,
as in the table of tests below; a cell's title names the test and the report's message):</p>
<ul class="legend" id="legend">{legend}</ul>
{grid(result)}
<h2>Scores</h2>
<p>Pass-fail as Kattis, DOMjudge and the 2025-09 package judge: every test accepted.
{scoring}</p>
{simple_table(scores, numeric=(3, 4))}
<h2>Tests</h2>
{simple_table(tests, numeric=(3, 4))}
<h2>Limits no test reaches</h2>
<p id="unreached">{esc(", ".join(missing) if missing else "none")}</p>
</body>
</html>
"""


def write_page(path, result):
    """Writes the page to `path`."""
    folder, name = os.path.split(os.path.abspath(path))
    write_file(folder, name, page(result).encode("utf-8"))
