#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ (run from anywhere).

The seeds are small, hand-made inputs that reach every reader's main paths;
the fuzzers grow their own corpora from them. The entry-call programs are
encoded the way fuzz_entry_calls.cpp decodes them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
GENERIC = open(os.path.join(HERE, "fixtures", "generic.tun"), "rb").read()
EXAMPLES = os.path.join(HERE, "..", "examples")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def lines(*ls):
    return ("\n".join(ls) + "\n").encode("latin-1")


# ---- tuning lines: first byte 0 (mode 2) or 1 (mode 3)
write("tuning_line", "generic", b"\0" + GENERIC)
write("tuning_line", "generic-ignore-defs", b"\1" + GENERIC)
for name in ("iso-gcode.tun", "radius-inch.tun"):
    write("tuning_line", "example-" + name, b"\0" + example(name))
    write("template", "example-" + name, b"\0" + example(name))
write("tuning_line", "edge-cases", b"\0" + lines(
    "BOOL bUseSubs TRUE", "BOOL bUseSubs 1", "INT nNumOfTools 3.9", "INT nNumOfTools", "bool bUseSubs true",
    "TEXT sMirrorX M21 more words", "MULTI K NNUL G1 XYZ G2 NINIT7 G3 NBIG", "MULTI E", "MULTI E2 NNUL",
    "REAL r -1e308", "REAL r2 nan", "INT big 1e300", "TEXT sOpenComment !#EMPTY#!",
    "TEXT q \"a b\"", "R_EXPR e a*2", "T_EXPR t 'x'", "END", "\tINT\ttab\t5\t", "TEXT s !#S!#SP#!P#!"))

# ---- run-time data definitions: first byte is the mode
DEF = lines("UPD 2009_12_14_17_05_09", "ROW TEXT Sheet!#SP#!width HIDE", "ROW TEXT Width hide", "ROW TEXT",
            "row TEXT Width", "COL TEXT Value", "MSG TEXT Order", "MSG TEXT \"quoted text\" HIDE",
            "DATASETDEF Default", "DATASETDEF Default", "DATASETDEF Sheet!#SP#!A",
            "DSD Default T_EXPR RTD(1) !#EMPTY#!", "DSD Default TEXT RTD(1,1) 12.5", "DSD Default INT RTD(2) 5",
            "DSD Default TEXT RTD(3)", "DSD Other TEXT RTD(1) 5", "DSD Default r_expr RTD(2) a*2",
            "DSD Default T_EXPR RTD(4) \"name\"", "DSD Sheet!#SP#!A TEXT RTD(2,1) x!#SP#!y",
            "UPD 2009_02_31_10_00_00", "UPD 2009_13_01_10_00_00", "UPD 1960_01_01_00_00_00", "UPD x")
for mode in range(4):
    write("rtd_def", "definition-mode%d" % mode, bytes([mode]) + DEF)
write("rtd_def", "example-job.rtd", b"\0" + example("job.rtd"))
write("rtd_def", "references", b"\2" + lines("MSG TEXT a", "MSG TEXT b HIDE", "ROW TEXT r HIDE", "COL TEXT c",
                                             "RTD(2,3) RTD_2_3 RTD(0) RTD(4) RTD RTD(1,2,3) RTD(2) RTD(1,1)"))
write("rtd_def", "unclosed-quote", b"\2" + lines("DATASETDEF 'A", "DSD 'A TEXT RTD(1) v", "ROW TEXT \"Sheet width HIDE"))

# ---- CFF2 layouts: first byte is flags
write("cff2", "all-records", b"\0" + lines(
    "$BOF", "V2", "ORDER", "END", "MAIN,DESIGN", "UM", "LL,0.000,0.000", "UR,200.0,100.0", "SCALE,1,1",
    "L,2,1,0,0,0,100,0,1,2.0", "A,2,1,0,100,0,100,50,100,25,1,3,2.0", "A,2,90,0,10,10,10,10,12,10,-1,0,0",
    "T,0,0,0,5,5,0.5,3,0", "Some text, with a comma", "C,HOLE,30,30,90,1,1", "C,HOLE,60,30,180,-1,1",
    "C,NONE,70,30,0,1,-1", "SUB,HOLE", "A,2,1,0,3,0,3,0,0,0,1,0,0", "L,2,1,0,3,0,6,0,0,0", "C,HOLE,1,1,0,1,1",
    "UI", "L,2,1,0,0,0,1,0,0,0", "T,0,0,0", "main", "ur,1,1", "UI,extra", "$EOF"))
write("cff2", "inch-small", b"\1" + lines(
    "$BOF", "V2", "MAIN,DESIGN", "UI", "UR,6.155,6.028", "A,0,43,0,3.462467,1.430252,3.462467,1.430252,3.462467,1.344315,1,0,0.0000",
    "L,2,1,0,3.287605,2.945025,3.287605,3.511164,1,0.0800", "L,1.90,1,0,2.055446,3.678706,2.055446,3.935164,0,0.0000",
    "T,1,2,3,4,5,6,7,8", "last line taken as text"))

write("cff2", "nested-in-place", b"\x10" + lines(
    "$BOF", "V2", "ORDER", "END", "MAIN,M", "UM", "UR,400,400", "C,A,100,100,90,1,1", "C,A,300,100,30,-1,1", "END",
    "SUB,A", "L,2,1,0,0,0,10,0,0,0", "C,B,20,5,45,1,-1", "END", "SUB,B", "A,2,1,0,0,0,5,5,0,5,1,0,0",
    "C,C,3,1,270,1,1", "END", "SUB,C", "L,2,1,0,0,0,1,1,0,0", "END", "$EOF"))
write("cff2", "nested-called", b"\0" + lines(
    "$BOF", "MAIN,M", "UM", "UR,400,400", "C,A,100,100,90,1,1", "C,A,300,100,180,-1,1", "END",
    "SUB,A", "L,2,1,0,0,0,10,0,0,0", "C,B,20,5,45,1,-1", "L,2,1,0,10,0,10,5,0,0", "END",
    "SUB,B", "A,2,1,0,0,0,5,5,0,5,1,0,0", "END", "$EOF"))
write("cff2", "loop", b"\0" + lines(
    "$BOF", "MAIN,M", "UM", "UR,40,40", "C,A,1,1,0,1,1", "END", "SUB,A", "L,2,1,0,0,0,1,0,0,0", "C,B,1,0,0,1,1",
    "END", "SUB,B", "C,A,1,0,90,1,1", "L,2,1,0,0,0,1,0,0,0", "END", "$EOF"))
write("cff2", "not-finite", b"\0" + lines(
    "$BOF", "MAIN,M", "UI", "UR,nan,4", "L,2,1,0,0,0,1,0,0,0", "L,2,1,0,1,0,nan,0,0,0", "L,2,1,0,1,0,inf,0,0,0",
    "L,2,1,0,1,0,1e309,0,0,0", "L,2,1,0,1,0,1e308,0,0,0", "A,2,1,0,0,0,1,1,0,1,nan,0,0", "C,S,inf,0,0,1,1",
    "C,S,0,0,nan,1,1", "C,S,0,0,0,-nan,1", "T,0,0,0,inf,0,0,3,0", "text", "END", "SUB,S", "L,2,1,0,0,0,1e308,0,0,0",
    "END", "$EOF"))
write("cff2", "cut-short", b"\0" + lines(
    "$BOF", "V2", "ORDER", "END", "MAIN,M", "UM", "UR,40,40", "L,2,1,0,0,0,1,0,0,0", "C,S,5,5,0,1,1", "END",
    "SUB,S", "L,2,1,0,0,0,1,0,0,0", "A,2,1,0,1,0,1,1"))

# ---- template expansion: bit 0 puts the fixed tuning underneath
write("template", "generic", b"\0" + GENERIC)
write("template", "overrides", b"\1" + lines(
    "MULTI Line_tTmpl NNUL <@NBlockOn[SETTO(95)]>G00 NNUL <@StartPtWords[A1,WORD]><@EndPtWords[A2,NONMODAL]> "
    "NNUL G01!#SP#!X10!#SP#!!!#SP#!rapid NNUL !comment NNUL <@Unknown> NNUL <RTDX> NNUL <RTD(9)> NNUL <@NBlockOn",
    "BOOL Line_bTerminiate false", "BOOL bBlockDelimStd false", "TEXT sBlockDelim ;chr(13)chr(10)",
    "TEXT sAbsCode <@AbsIncCode[NONMODAL]><@AbsIncCode[NONMODAL]>", "BOOL bUseFileSeg true", "INT nMaxBytes 40",
    "BOOL bOutUnitsAuto true", "REAL rMaxOrdIN 1.0", "INT MM_AX1_nNDec 4545", "BOOL bTrimZeros true"))
write("template", "tile-inches", b"\7" + lines("BOOL bArcByRad true", "BOOL SubNum_bUseBlockNum true",
                                               "BOOL bStartEndOnBlock true", "BOOL bUsePrimaryTool true",
                                               "INT nPrimaryTool 1"))

# ---- record store: bit 0 set: raw stored file; else Date line, then Data
def record_file(values):
    out = b"QMRREC1\n"
    for typ, name, data in values:
        out += b"%d %d %d\n" % (typ, len(name), len(data)) + name + data + b"\n"
    return out

DATA = b"TEXT RTD(1) 42 \r\nTEXT RTD(1,1) 12.5 \r\nTEXT RTD(2,1) hidden \r\nTEXT RTD(2) other \r\n"
write("record_store", "structured", b"\0\x05" + b"2010_01_01_00_00_00\n" + DATA)
write("record_store", "outdated", b"\0\x05" + b"2001_01_01_00_00_00\n" + b"a\r\n\r\nb")
write("record_store", "raw", b"\1\x09" + record_file([(1, b"Date", b"2010_01_01_00_00_00"), (7, b"Data", DATA)]))
write("record_store", "raw-nul", b"\1\x03" + record_file([(1, b"date", b"2010\0junk"), (3, b"Data", b"TEXT RTD(1) 1 ")]))

# ---- entry-point programs
class Program:
    """Integral bytes are read from the end of the input, byte strings from the front."""

    def __init__(self):
        self.ints = []   # in consumption order
        self.front = b""

    def byte(self, b):
        self.ints.append(b & 0xFF)

    def op(self, n):
        self.byte(n)

    def text(self, s):
        b = s.encode("latin-1")
        assert len(b) < 255
        self.byte(len(b))
        for c in b:
            assert c < 0x80
            self.byte(c)

    def real(self, v):
        if isinstance(v, int) and -80 <= v <= 99:
            self.byte(v + 100)
        else:
            self.byte(200)
            self.front += struct.pack("<d", v)

    def short(self, v):
        if -2 <= v <= 5:
            self.byte(200)          # int8 >= 0: small range
            self.byte(v + 2)
        else:
            self.byte(0)            # int8 < 0: full short, two bytes, high first
            u = (v + 32768) & 0xFFFF
            self.byte(u >> 8)
            self.byte(u & 0xFF)

    def int(self, v):
        assert -1 <= v <= 2
        self.byte(0)                # ConsumeBool false
        self.byte(v + 1)

    def path_file(self, data):
        self.byte(0)                # a file holding data
        n = len(data)
        self.byte(n >> 8)
        self.byte(n & 0xFF)
        self.front += data

    def bytes(self):
        return self.front + bytes(reversed(self.ints))


def tuning_program(tuning_lines, geometry=True, generate=True):
    p = Program()
    for line in tuning_lines:
        if len(line) < 200:
            p.op(1)
            p.text(line)
    p.op(12); p.text("Default")
    p.op(13); p.text("Fuzz")
    if geometry:
        p.op(24); p.text("PART"); p.real(50); p.real(25); p.int(1); p.int(1)
        p.op(26); p.short(1); p.short(3); [p.real(v) for v in (1, 0, 0, 90, 0, 2)]; p.short(2)
        p.op(27); p.short(1); p.short(3); [p.real(v) for v in (1, 90, 0, 90, 50, 90, 25, -25, 0)]; p.short(0)
        p.op(28); p.short(1); p.short(0); [p.real(v) for v in (5, 5, 0, 0, 1, 0, 0, 1, 3)]; p.text("HELLO")
        p.op(29); p.text("HOLE"); [p.real(v) for v in (30, 30, 0, 0, 0)]; p.int(0); p.int(1)
        p.op(25); p.text("HOLE"); p.real(0); p.real(0); p.int(1); p.int(1)
        p.op(27); p.short(1); p.short(1); [p.real(v) for v in (1, 3, 0, 3, 0, 0, 0, 3, 0)]; p.short(0)
    if generate:
        p.op(31)
        p.op(32)
        p.op(33); p.short(1)
        p.op(34)
        p.op(35)
    p.op(3)
    p.op(4)
    return p.bytes()


tun = [l for l in GENERIC.decode("latin-1").split("\n") if l]
write("entry_calls", "job", tuning_program(tun))
for name in ("iso-gcode.tun", "radius-inch.tun"):
    write("entry_calls", "job-" + name, tuning_program(
        [l for l in example(name).decode("latin-1").replace("\r", "").split("\n") if l]))
write("entry_calls", "tuning-only", tuning_program(tun[:20], geometry=False, generate=False))
p = Program()
p.op(0); p.text("TEXT sOpenComment ")
p.op(1); p.text("(")
p.op(5); p.text("sOpenComment")
p.op(5); p.text("sopencomment")
p.op(6); p.op(4); p.op(7); p.op(7)
p.op(16); p.text("2009-12-14 10:30")
p.op(18); p.int(1); p.op(19); p.real(2)
p.op(20); p.short(-1); p.op(21)
p.op(22); p.real(10); p.real(20); p.op(23)
p.op(36); p.op(41); p.op(42)
write("entry_calls", "frame", p.bytes())
p = Program()
p.op(37); p.path_file(example("job.rtd"))
for _ in range(4):
    p.op(38)
p.op(39); p.text("a*2"); p.text("8")
p.op(40); p.path_file(example("job.rtd"))
p.op(41); p.op(3)
p.op(30); p.path_file(lines("MAIN,X", "UR,10,10", "L,2,1,0,0,0,10,0,0,0", "UI"))
p.op(31); p.op(35)
write("entry_calls", "files", p.bytes())
