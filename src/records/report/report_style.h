// The report page's style sheet, inline in the page: system fonts only, colours that keep their
// meaning in print, a layout that reads at a laptop's width, and one for A4 paper where no chart,
// table row or station card is cut by a page break.
#pragma once

namespace station::records {

// The style sheet as one string, which ReportPage puts between the style tags unchanged. Class
// names here must match those the charts and sections write. Colours used in several places are
// variables in :root, but the four heat shades are written out twice, as level1 to level4 for the
// map and h1 to h4 for table cells, so change both together. White text on dark cells works
// because `.cell.level3` is more specific than `.level3` and keeps its own fill. The print block
// stays last so that it overrides equal rules above; it also opens folded tables. The text must
// not contain a closing parenthesis followed by a quote.
inline constexpr const char* kReportStyle = R"(
:root{--pass:#2e8540;--fail:#c8312f;--ink:#1d2329;--muted:#5b6670;--rule:#d9dee3;--panel:#ffffff;--page:#f3f5f7;--accent:#1f5fa8}
*{box-sizing:border-box}
body{margin:0;background:var(--page);color:var(--ink);font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",Arial,sans-serif}
main{max-width:1100px;margin:0 auto;padding:20px 24px 40px}
h1{font-size:26px;margin:0 0 6px}
h2{font-size:19px;margin:0 0 10px}
.scope{margin:0;color:var(--muted)}
.scope b{color:var(--ink);font-weight:600}
section{background:var(--panel);border:1px solid var(--rule);border-radius:8px;padding:16px 20px;margin:16px 0}
.tiles{display:flex;gap:12px;flex-wrap:wrap;background:none;border:0;padding:0}
.tile{flex:1 1 150px;background:var(--panel);border:1px solid var(--rule);border-radius:8px;padding:12px 16px}
.tile .value{font-size:30px;font-weight:700;display:block}
.tile .name{color:var(--muted)}
.tile.fails .value{color:var(--fail)}
.tile.passes .value{color:var(--pass)}
.note{color:var(--muted);margin:4px 0 10px}
svg{display:block;width:100%;height:auto;margin:6px 0}
svg text{font-family:inherit;font-size:13px;fill:var(--ink)}
svg .axis{fill:var(--muted);font-size:12px}
svg .grid{stroke:var(--rule);stroke-width:1}
svg .axis-line{stroke:var(--muted);stroke-width:1}
svg .pass{fill:var(--pass)}
svg .fail{fill:var(--fail)}
svg .yield-line{fill:none;stroke:var(--accent);stroke-width:2}
svg .yield-dot{fill:var(--accent)}
svg .figure{fill:var(--muted)}
svg .port{font-weight:700;font-size:15px}
svg .cell{stroke:#c3cad1;stroke-width:1}
svg .cell.level0{fill:#eef1f4}
svg .cell.level1{fill:#fde7b0}
svg .cell.level2{fill:#f6b26b}
svg .cell.level3{fill:#e0642f}
svg .cell.level4{fill:#a8201a}
svg .pin{font-size:11px;fill:var(--muted)}
svg .count{font-size:20px;font-weight:700}
svg .kinds{font-size:11px}
svg .level3,svg .level4{fill:#ffffff}
svg .cell.level3,svg .cell.level4{stroke:#7a1712}
svg .level0.count{fill:#9aa5af}
.legend{display:flex;gap:16px;flex-wrap:wrap;color:var(--muted);font-size:13px;margin:2px 0 6px}
.legend span::before{content:"";display:inline-block;width:12px;height:12px;border-radius:2px;margin-right:6px;vertical-align:-1px;background:var(--c)}
details{margin-top:8px}
summary{cursor:pointer;color:var(--accent)}
caption{text-align:left;white-space:nowrap}
.pair{display:flex;gap:16px 48px;flex-wrap:wrap;align-items:flex-start}
table{border-collapse:collapse;margin:8px 0;font-size:14px;font-variant-numeric:tabular-nums}
th,td{padding:3px 12px 3px 0;text-align:left;border-bottom:1px solid var(--rule);vertical-align:top}
th{color:var(--muted);font-weight:600}
td.n,th.n{text-align:right;padding-right:18px}
.empty{color:var(--muted);font-style:italic}
.tile.warnings .value{color:#b8650a}
h3{font-size:15px;margin:0}
.multiples{display:grid;grid-template-columns:repeat(auto-fill,minmax(240px,1fr));gap:10px 16px;margin:8px 0}
.multiple{border:1px solid var(--rule);border-radius:6px;padding:8px 10px 2px}
.multiple p{margin:0;color:var(--muted);font-size:13px}
.multiple p b{color:var(--ink)}
.multiple svg{margin:2px 0 0}
svg .trend-dot{fill:var(--accent)}
svg .trend-dot.bad{fill:var(--fail)}
.wide{overflow-x:auto}
td.h1{background:#fde7b0}
td.h2{background:#f6b26b}
td.h3{background:#e0642f;color:#fff}
td.h4{background:#a8201a;color:#fff}
@media print{
@page{size:A4;margin:12mm}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{background:#fff;font-size:10pt}
main{max-width:none;padding:0}
section{border:0;border-radius:0;padding:0;margin:0 0 14px;break-inside:auto}
h2{break-after:avoid}
svg,.multiple,tr,.tile,.legend,.note{break-inside:avoid}
.multiples{grid-template-columns:repeat(3,1fr)}
.wide{overflow:visible}
table{font-size:9pt}
th,td{padding:2px 8px 2px 0}
summary{display:none}
details::details-content{content-visibility:visible;display:contents}
}
)";

}  // namespace station::records
