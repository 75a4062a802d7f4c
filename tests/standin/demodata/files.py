"""Real bytes of the files the demo shares: documents written here with the standard library
(a PDF, a Word document, a text file), pictures from picture.py, and two small recorded files
kept beside this module (a JPEG and an AMR voice clip)."""
import io
import os
import zipfile
from xml.sax.saxutils import escape

from . import picture
from .people import rng_for

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files")


def stored(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


def pdf(lines):
    """A one-page PDF showing ASCII lines of text in Helvetica."""
    stream = "BT /F1 14 Tf 56 780 Td 18 TL " + " ".join(
        f"({line.replace(chr(92), '').replace('(', '[').replace(')', ']')}) '" for line in lines) + " ET"
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               f"<< /Length {len(stream)} >>\nstream\n{stream}\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(out.tell())
        out.write(f"{n} 0 obj\n{body}\nendobj\n".encode("latin-1"))
    xref = out.tell()
    out.write(f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode())
    for off in offsets:
        out.write(f"{off:010d} 00000 n \n".encode())
    out.write(f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode())
    return out.getvalue()


def docx(paragraphs):
    """A Word document of plain paragraphs."""
    body = "".join(f"<w:p><w:r><w:t>{escape(p)}</w:t></w:r></w:p>" for p in paragraphs)
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName='
            '"/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.'
            'document.main+xml"/></Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
            '2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
        "word/document.xml":
            '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
            f'wordprocessingml/2006/main"><w:body>{body}</w:body></w:document>',
    }
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), text)
    return out.getvalue()


def photo(key, width=160, height=120):
    return picture.snapshot(rng_for("snapshot", key), width, height)


def voice():
    return stored("voice.amr")


def leave_note():
    return stored("leave.jpg")


def quotation():
    return pdf(["Quotation No. 2024-017", "", "Exhibition booth, 3 x 3 m      12,000.00 CNY",
                "Printing of brochures, 2000   3,600.00 CNY", "", "Total                        15,600.00 CNY"])


def agenda():
    return docx(["本周例会议程", "一、上周工作回顾", "二、本周重点客户拜访安排", "三、展会筹备进度", "四、其他事项"])


def handbook():
    return pdf(["Product handbook", "", "1. Electronic business cards", "2. Contacts and folders",
                "3. Business messaging", "4. Company documents and approvals"])


# Resource id -> bytes of every file the demo data names.
SEEDED = {"R1": agenda, "R2": quotation, "R3": handbook, "R4": lambda: photo("booth", 240, 160),
          "R900": leave_note}
