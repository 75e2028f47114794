@@ segment 1
%
O0001
G90
T1
G00 X0.000 Y0.000
M03
G01 X10.000 Y100.000 (cut the long edge of the die)
G01 X20.000 Y0.000 (cut the long edge of the die)
G01 X30.000 Y100.000 (cut the long edge of the die)
G01 X40.000 Y0.000 (cut the long edge of the die)
G01 X50.000 Y100.000 (cut the long edge of the die)
G01 X60.000 Y0.000 (cut the long edge of the die)
G01 X70.000 Y100.000 (cut the long edge of the die)
G01 X80.000 Y0.000 (cut the long edge of the die)
G01 X90.000 Y100.000 (cut the long edge of the die)
G01 X100.000 Y0.000 (cut the long edge of the die)
G01 X110.000 Y100.000 (cut the long edge of the die)
G01 X120.000 Y0.000 (cut the long edge of the die)
G01 X130.000 Y100.000 (cut the long edge of the die)
G01 X140.000 Y0.000 (cut the long edge of the die)
G01 X150.000 Y100.000 (cut the long edge of the die)
G01 X160.000 Y0.000 (cut the long edge of the die)
G01 X170.000 Y100.000 (cut the long edge of the die)
G01 X180.000 Y0.000 (cut the long edge of the die)
G01 X190.000 Y100.000 (cut the long edge of the die)
M05
M30
%
@@ segment 2
%
O0001
G90
T1
G00 X190.000 Y100.000
M03
G01 X200.000 Y0.000 (cut the long edge of the die)
M05
M06
M30
%
