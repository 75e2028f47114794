%
O1000
SEL1
G00 X0 Y0
ON1
G01 X10 Y0
(Text ignored in incremental mode)
G01 X10 Y0
OFF1
DESEL1
M30
%
