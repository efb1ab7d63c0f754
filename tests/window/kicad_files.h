#pragma once

// A board's own files as KiCad writes them, made up for the window tests: the board file, a
// drill file and a copper layer in Gerber X2.

#include <QByteArray>

/// Two mounting holes, a pad and a via; the drill/place origin away from the page's corner.
inline const QByteArray KicadBoard =
    "(kicad_pcb (version 20211014) (generator pcbnew)\n"
    "  (general (thickness 1.6))\n"
    "  (paper \"A4\")\n"
    "  (setup (aux_axis_origin 100 120))\n"
    "  (footprint \"MountingHole:MountingHole_3.2mm_M3\" (layer \"F.Cu\") (at 105 115)\n"
    "    (pad \"\" np_thru_hole circle (at 0 0) (size 3.2 3.2) (drill 3.2) (layers *.Cu)))\n"
    "  (footprint \"Connector:Pin_1\" (layer \"F.Cu\") (at 120 100 90)\n"
    "    (pad \"1\" thru_hole circle (at 0 0) (size 1.7 1.7) (drill 1) (layers *.Cu)))\n"
    "  (via (at 110 105) (size 0.8) (drill 0.4) (layers \"F.Cu\" \"B.Cu\") (net 0))\n"
    ")\n";

/// The plated holes of a board, the header's attributes first.
inline const QByteArray GerberDrill = "%TF.GenerationSoftware,KiCad,Pcbnew,6.0.11*%\n"
                                      "%TF.CreationDate,2027-01-02T12:00:00+01:00*%\n"
                                      "%TF.SameCoordinates,Original*%\n"
                                      "%TF.FileFunction,Plated,1,2,PTH*%\n"
                                      "%TF.FilePolarity,Positive*%\n"
                                      "%FSLAX46Y46*%\n"
                                      "%MOMM*%\n"
                                      "%LPD*%\n"
                                      "G01*\n"
                                      "%TA.AperFunction,ViaDrill*%\n"
                                      "%ADD10C,0.400000*%\n"
                                      "%TD*%\n"
                                      "D10*\n"
                                      "X110000000Y-105000000D03*\n"
                                      "M02*\n";

/// The same board's top copper: a Gerber file, but no drill file.
inline const QByteArray GerberCopper = "%TF.GenerationSoftware,KiCad,Pcbnew,6.0.11*%\n"
                                       "%TF.SameCoordinates,Original*%\n"
                                       "%TF.FileFunction,Copper,L1,Top*%\n"
                                       "%TF.FilePolarity,Positive*%\n"
                                       "%FSLAX46Y46*%\n"
                                       "%MOMM*%\n"
                                       "%LPD*%\n"
                                       "G01*\n"
                                       "%ADD10C,1.700000*%\n"
                                       "D10*\n"
                                       "X120000000Y-100000000D03*\n"
                                       "M02*\n";
