# Writes the demo's word-processor template (parts-template.docx beside this
# file, committed): a heading and text around a bordered parts table whose
# header row is bold, with placeholders for the demo to replace.
# Run with Debian's python3-docx: /usr/bin/python3 tools/demo/make_template.py
import os
import docx

document = docx.Document()
document.add_heading("Parts list", 1)
document.add_paragraph("The cadutil demo fills in the table below.")
table = document.add_table(rows=4, cols=3)
table.style = "Table Grid"
for row, texts in enumerate([["Part", "Material", "Count"], ["{P1}", "{M1}", ""],
                             ["{P2}", "{M2}", ""], ["Total", "", "{TOTAL}"]]):
    for column, text in enumerate(texts):
        run = table.cell(row, column).paragraphs[0].add_run(text)
        run.bold = row == 0
document.add_paragraph("Rows are added above the total, in its format.")
document.core_properties.author = "cadutil"
document.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "parts-template.docx"))
