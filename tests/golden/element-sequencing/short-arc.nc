%
O1000
(WARNING: Short arc being treated as short line)
SEL1
G00 X0 Y0
ON1
G01 X0 Y0
G01 X10 Y0
(WARNING: zero radius arc being treated as zero length line)
G01 X10 Y0
G01 X20 Y0
OFF1
DESEL1
M30
%
