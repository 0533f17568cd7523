#!/usr/bin/env python3
"""Writes the readable sources of the trial list templates (results, winners, best list,
catalogs, evaluation list with its result pages, expert-knowledge lists) into templates/.

The sources are checked in; run this again only to change their common layout:
    python3 templates/tools/make_trial_list_templates.py
A club edits the packed .docx in Word instead."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def run(text, size=None, bold=False):
    rpr = ''
    if bold or size:
        rpr = '<w:rPr>' + ('<w:b/>' if bold else '') + (f'<w:sz w:val="{size * 2}"/>' if size else '') + '</w:rPr>'
    parts = text.split('\t')
    out = []
    for i, p in enumerate(parts):
        if i:
            out.append(f'<w:r>{rpr}<w:tab/></w:r>')
        if p:
            out.append(f'<w:r>{rpr}<w:t xml:space="preserve">{esc(p)}</w:t></w:r>')
    return ''.join(out)


def para(runs, tabs=(), after=0, rule=False, jc=None, keep=False):
    ppr = ''
    if tabs:
        ppr += '<w:tabs>' + ''.join(f'<w:tab w:val="{v}" w:pos="{p}"/>' for v, p in tabs) + '</w:tabs>'
    if rule:
        ppr += '<w:pBdr><w:bottom w:val="single" w:sz="8" w:space="1" w:color="000000"/></w:pBdr>'
    ppr += f'<w:spacing w:before="0" w:after="{after}"/>'
    if jc:
        ppr += f'<w:jc w:val="{jc}"/>'
    return f'    <w:p><w:pPr>{ppr}</w:pPr>{runs}</w:p>\n'


def left(*positions):
    return [('left', p) for p in positions]


def document(body, a5=False, margins=851, footer=True):
    w, h = (8391, 11906) if a5 else (11906, 16838)
    ref = '<w:footerReference w:type="default" r:id="footerDefault"/>' if footer else ''
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}>\n  <w:body>\n{body}'
            f'    <w:sectPr>{ref}<w:pgSz w:w="{w}" w:h="{h}"/>'
            f'<w:pgMar w:top="{margins}" w:right="{margins}" w:bottom="{margins}" w:left="{margins}" w:header="567" w:footer="397" w:gutter="0"/>'
            '</w:sectPr>\n  </w:body>\n</w:document>\n')


FOOTER = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">\n'
          '  <w:p>\n    <w:pPr><w:pStyle w:val="Fuss"/><w:jc w:val="center"/></w:pPr>\n'
          '    <w:r><w:t xml:space="preserve">Seite </w:t></w:r>\n'
          '    <w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>\n'
          '    <w:r><w:t xml:space="preserve"> von </w:t></w:r>\n'
          '    <w:r><w:fldChar w:fldCharType="begin"/></w:r>\n'
          '    <w:r><w:instrText xml:space="preserve"> NUMPAGES </w:instrText></w:r>\n'
          '    <w:r><w:fldChar w:fldCharType="separate"/></w:r>\n'
          '    <w:r><w:t>1</w:t></w:r>\n'
          '    <w:r><w:fldChar w:fldCharType="end"/></w:r>\n  </w:p>\n</w:ftr>\n')

PLAIN_FOOTER = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">\n'
                '  <w:p><w:pPr><w:pStyle w:val="Fuss"/></w:pPr><w:r><w:rPr><w:sz w:val="12"/></w:rPr><w:t></w:t></w:r></w:p>\n</w:ftr>\n')


def write(name, doc, footer=FOOTER, comment=''):
    d = os.path.join(ROOT, name)
    os.makedirs(d, exist_ok=True)
    if comment:
        doc = doc.replace('<w:document', f'<!-- {name}: {comment} -->\n<w:document', 1)
    with open(os.path.join(d, 'document.xml'), 'w', encoding='utf-8') as f:
        f.write(doc)
    with open(os.path.join(d, 'footerDefault.xml'), 'w', encoding='utf-8') as f:
        f.write(footer)


def head(title, judges=False):
    body = para(run('&0a&', 14, True), after=60)
    body += para(run('&0d&') + run('\t') + run('&0b&', bold=True), tabs=[('right', 10204)], after=60)
    if judges:
        body += para(run('Leistungsrichter: ', 9) + run('&1&&1a&', 9), after=0)
        body += para(run('Fährtenleger: ', 9) + run('&2&', 9) + run('    Helfer: ', 9) + run('&3&', 9), after=60)
    body += para(run(title, 12, True), rule=True, after=120)
    return body


def list_template(name, title, tabs, comment, judges=False):
    body = head(title, judges)
    body += para(run('', 8), tabs=left(*tabs))
    write(name, document(body), comment=comment)


def catalog(name, a5):
    size = 9 if a5 else 12
    body = para(run('&0a&', size + 2, True), after=60, jc='center')
    body += para(run('&0b&', size, True), after=60, jc='center')
    body += para(run('&0d&', size), after=120, jc='center', rule=True)
    body += para(run('Veranstaltungskatalog', size + 4, True), after=240, jc='center')
    tabs = (900, 1300, 4300, 5200, 6400) if a5 else (1100, 1600, 5800, 6800, 8600)
    body += para(run('', 7 if a5 else 9), tabs=left(*tabs))
    write(name, document(body, a5=a5, margins=567 if a5 else 851),
          comment='trial catalog; the list builder appends one block per level after the last paragraph, whose tab stops make the columns.')


# ---- evaluation list: cover sheets ---------------------------------------------------------

def cover(name, old):
    b = para(run('Bewertungsliste', 16, True) + run('\tDruck: &Druck&', 8), tabs=[('right', 10204)], after=60)
    b += para(run('&0&', 11, True) + run('\t[1 OG   [2 LG', 10), tabs=[('right', 10204)], after=120, rule=True)
    if old:
        boxes = [('[3', 'SchH A,1,2,3'), ('[4', 'FPR 1,2,3'), ('[5', 'AD'), ('[6', 'WH'), ('[7', 'RH 1'), ('[8', 'HGH'), ('[a', 'IP 1,2,3'),
                 ('[b', 'FH 1,2'), ('[c', 'BH'), ('[d', 'WPO'), ('[e', 'RH 2,3'), ('[f', 'IPO-FH'), ('[g', 'RTP'), ('[h', 'DP'), ('[i', 'Andere')]
    else:
        boxes = [('[3', 'IGP 1'), ('[4', 'IGP 2'), ('[5', 'IGP 3'), ('[6', 'IGP-V'), ('[7', 'IFH 1'), ('[8', 'IFH 2'), ('[a', 'BH'), ('[b', 'QZAD'),
                 ('[c', 'HGH'), ('[e', 'RH'), ('[d', 'Andere')]
    b += para(run('Beantragte Prüfungsstufen:', 9, True), after=40)
    cells = [f'{m} {t}' for m, t in boxes]
    for i in range(0, len(cells), 5):
        b += para(run('\t'.join(cells[i:i + 5]), 9), tabs=left(2000, 4000, 6000, 8000), after=40)
    b += para(run('Andere: &3&', 9), after=120, rule=True)
    rows = [('Ortsgruppe:', '&4&', 'Antrags-Nr.:', '&4a&'), ('Prüfungsgelände:', '&4b&', 'LG-Nr.:', '&5&'),
            ('Datum:', '&5a&', 'Ort:', '&6&'), ('Leistungsrichter:', '&7&', '', '&8&'), ('', '&9&', '', '&9a&'),
            ('Prüfungsleiter/in:', '&10&', 'Mitgl.-Nr.:', '&11&')]
    for a, v1, c, v2 in rows:
        b += para(run(a, 9) + run('\t' + v1, 9, True) + run('\t' + c, 9) + run('\t' + v2, 9, True), tabs=left(1900, 6200, 7400), after=40)
    b += para(run('Tag 1: &44& - &45&   Tag 2: &46& - &47&   Tag 3: &48& - &49&', 9), after=40)
    b += para(run('Fährtenleger: &50&&51&   Verstecksperson: &52&&53&   Helfer: &54&&55&', 9), after=120, rule=True)
    if old:
        groups = ['SchHA', 'SchH1', 'SchH2', 'SchH3', 'FH1', 'FH2', 'IP1', 'IP2', 'IP3', 'BH', 'RH', 'AD', 'andere']
        rowsv = [['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '13', '14', '15', '16'], ['j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', '18', '19', '20', '21'],
                 ['s', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'A', '23', '24', '25', '26'], ['B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', '28', '29', '30', '31'],
                 ['K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', '33', '34', '35', '36'], ['T', 'U', 'V', '3', 'X', 'Y', 'Z', '1', '2', '38', '39', '40', '41']]
        step, first = 650, 1900
    else:
        groups = (['IGP1', 'IGP2', 'IGP3', 'IGP-V', 'IFH1', 'IFH2'] if name.endswith('2019') else ['IPO1', 'IPO2', 'IPO3', 'IPO V', 'FH1', 'FH2']) + [
            'BH', 'RH', 'AD', 'HGH', 'andere']
        rowsv = [['a', 'b', 'c', 'd', 'e', 'f', 'g', '13', '14', '15', '16'], ['j', 'k', 'l', 'm', 'n', 'o', 'p', '18', '19', '20', '21'],
                 ['s', 't', 'u', 'v', 'w', 'x', 'y', '23', '24', '25', '26'], ['B', 'C', 'D', 'E', 'F', 'G', 'H', '28', '29', '30', '31'],
                 ['K', 'L', 'M', 'N', 'O', 'P', 'Q', '33', '34', '35', '36'], ['T', 'U', 'V', 'W', 'X', 'Y', 'Z', '38', '39', '40', '41']]
        step, first = 750, 2000
    tabs = left(*[first + i * step for i in range(len(groups))])
    b += para(run('Statistik der anwesenden Teilnehmer', 10, True), after=60)
    b += para(run('\t' + '\t'.join(groups), 8, True), tabs=tabs, after=40, rule=True)
    labels = ['DSH Rüden', 'DSH Hündinnen', 'andere Rüden', 'andere Hündinnen', 'gesamt Rüden', 'gesamt Hündinnen']
    for label, vars_ in zip(labels, rowsv):
        b += para(run(label, 8, label.startswith('gesamt')) + run('\t' + '\t'.join(f'&{v}&' for v in vars_), 8), tabs=tabs, after=40)
    b += para(run('', 8), after=120, rule=True)
    b += para(run('Bemerkungen:', 9, True), after=40)
    for z in ('z1', 'z2', 'z3', 'z4'):
        b += para(run(f'&{z}&', 9), after=20)
    b += para(run('\tUnterschrift Prüfungsleiter/in', 8), tabs=left(6200), after=0)
    write(name, document(b), footer=PLAIN_FOOTER,
          comment='cover sheet of the evaluation list: event, levels applied for, people, statistics of the present participants.')


# ---- evaluation list: result pages ---------------------------------------------------------

def result_page(part, n):
    b = para(run('Bewertungsliste - Ergebnisse', 11, True) + run('\t&Seite&', 9), tabs=[('right', 10204)], after=40)
    b += para(run('OG: ', 8) + run('&OG&', 8, True) + run('\tDatum: &Date&\tDruck: &Druck&', 8), tabs=[('left', 5200), ('right', 10204)], after=60,
              rule=True)
    tabs = left(500, 3900, 5300, 6900, 8500)
    b += para(run('Nr.\tHund / Eigentümer / Miteigentümer / Hundeführer/in\tSZ-Nr.\tChip-/Täto-Nr.\tAbkz.\tRasse', 7, True), tabs=tabs, after=40,
              rule=True)
    for _ in range(n):
        b += para(run('&n&', 8, True) + run('\t&a1&', 8, True) + run('\t&a5&\t&a6&\t&a7&\t&r&', 8), tabs=tabs, after=0)
        b += para(run('\tET: &a2&\tStufe: &a8&\tUnbef.: &a9&\tTSB: &f&', 7), tabs=tabs, after=0)
        b += para(run('\tMET: &a3&', 7), tabs=tabs, after=0)
        b += para(run('\tHF: &a4&', 7), tabs=tabs, after=0)
        b += para(run('\tA: &c& &k&  B: &d& &l&  C: &e& &m&\tGes.: &g&\tNote: &h&\t&i& &j&\t&x&', 8), tabs=tabs, after=60, rule=True)
    write(f'BEWLIST_{part}_Teiln{n}', document(b), footer=PLAIN_FOOTER,
          comment=f'result page of the evaluation list for {n} participant(s).')


def main():
    list_template('Ergebnliste_Pruef', 'Ergebnisliste', (900, 1800, 4700, 5500, 6100, 6700, 7300, 8000, 9300, 9600),
                  'results list; the builder appends the rows after the last paragraph, whose tab stops make the columns.')
    list_template('Siegerliste_Pruef_Lang', 'Siegerliste', (600, 3600, 5200, 5800, 6400, 7000, 7700, 8300, 9700),
                  'long winners list (name, tattoo and chip numbers, handler); rows appended by the builder.', judges=True)
    list_template('Siegerliste_Pruef_Kurz', 'Siegerliste', (600, 3000, 5400, 6000, 6600, 7200, 7900, 8500, 9800),
                  'short winners list; rows appended by the builder.', judges=True)
    list_template('Bestenliste_Pruef', 'Bestenliste', (600, 3600, 4300, 4900, 5500, 6100, 6800, 7500, 8200),
                  'best list; blocks appended by the builder.', judges=True)
    catalog('Katalog_Pruef', False)
    catalog('Katalog_Pruef_A5', True)
    cover('BEWLISTE', True)
    cover('BEWLISTE_2012', False)
    cover('BEWLISTE_2019', False)
    for part in ('2004', '2012', '2019'):
        for n in range(1, 10):
            result_page(part, n)
    sk = para(run('Bewertungsliste Sachkundenachweis', 14, True), after=60)
    sk += para(run('&0&', 11, True) + run('\t[1 OG   [2 LG', 10), tabs=[('right', 10204)], after=120, rule=True)
    for a, v1, c, v2 in [('Ortsgruppe:', '&4&', 'Antrags-Nr.:', '&4a&'), ('Prüfungsgelände:', '&4b&', 'LG-Nr.:', '&5&'), ('Datum:', '&5a&', 'Ort:', '&6&'),
                         ('Richter:', '&7&', '', '&8&'), ('', '&9&', '', '&9a&'), ('Prüfungsleiter/in:', '&10&', 'Mitgl.-Nr.:', '&11&')]:
        sk += para(run(a, 9) + run('\t' + v1, 9, True) + run('\t' + c, 9) + run('\t' + v2, 9, True), tabs=left(1900, 6200, 7400), after=40)
    sktabs = left(500, 3800, 5400, 8600)
    sk += para(run('Nr.\tName / OG\tMitgl.-Nr.\tPLZ Ort / Straße\tBestanden', 8, True), tabs=sktabs, after=60, rule=True)
    sk += para(run('&12&', 8), tabs=sktabs)
    write('BEWLISTE_SK', document(sk), comment='evaluation list of the expert-knowledge test; "12" holds all rows.')
    tl = head('Meldeliste Sachkunde')
    tl += para(run('Nr.\tHundeführer/in / OG\tMitgl.-Nr.\tPLZ Ort\tPrüfung', 8, True), tabs=sktabs, after=60, rule=True)
    tl += para(run('&1&', 8), tabs=sktabs)
    write('Teilnehmerliste_SK', document(tl), comment='registration list of the expert-knowledge test; "1" holds all rows.')


if __name__ == '__main__':
    main()
