/*
 * Holds a fixed table of each vehicle's and item's display name, category and leading vehicles.ide
 * columns, and turns it once into the program-wide catalogue. fill_vehicle_catalogue copies every
 * row and, for vehicle rows only, splits the prefix with prefix_tokens to take the model number,
 * model name and handling name. vehicle_catalogue builds that array on its first call and returns
 * the same one afterwards. vehicle_index finds a row by its exact display name, and
 * vehicle_data_key maps that row to the key that a given data file's line starts with.
 */
#include "game/vehicles.h"

#include <charconv>

namespace vetrolet {

namespace {

// One row of the fixed table, in catalogue order. Its pointers refer to string literals, so the
// table is built at compile time and lasts for the whole program.
struct Row {
    const char* display_name;
    int category;
    // For vehicle rows, the first, second and fifth columns become the model number, the model
    // name and the handling name. For item rows, the text is only copied into the entry.
    const char* ide_prefix;
};

// Vehicles in catalogue order, then the items.
constexpr Row kRows[VEHICLE_COUNT] = {
    {"Admiral", 0, "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL,"},
    {"Alpha", 0, "602, \talpha, \talpha, \tcar, \t\tALPHA, \tALPHA,"},
    {"Ambulance", 1, "416, \tambulan, \tambulan, \tcar, \t\tAMBULAN, \tAMBULAN,"},
    {"Andromada", 6, "592, \tandrom, \tandrom, \tplane, \t\tANDROM, \tANDROM,"},
    {"Artict1", 11, "435, \tartict1, \tartict1, \ttrailer, \t\tARTICT1, \tARTICT1,"},
    {"Artict2", 11, "450, \tartict2, \tartict2, \ttrailer, \t\tARTICT2, \tARTICT2,"},
    {"Artict3", 11, "591, \tartict3, \tartict3, \ttrailer, \t\tARTICT3, \tARTICT3,"},
    {"AT-400", 6, "577, \tat400, \tat400, \tplane, \t\tAT400, \tAT400,"},
    {"Bagbox A", 11, "606, \tbagboxa, \tbagboxa, \ttrailer, \t\tBAGBOXA, \tBAGBOXA,"},
    {"Bagbox B", 11, "607, \tbagboxb, \tbagboxb, \ttrailer, \t\tBAGBOXB, \tBAGBOXB,"},
    {"Baggage Handler", 0, "485, \tbaggage, \tbaggage, \tcar, \t\tBAGGAGE, \tBAGGAGE,"},
    {"Bandito", 0, "568, \tbandito, \tbandito, \tcar, \t\tBANDITO, \tBANDITO,"},
    {"Banshee", 0, "429, \tbanshee, \tbanshee, \tcar, \t\tBANSHEE, \tBANSHEE,"},
    {"Barracks", 1, "433, \tbarracks, \tbarracks, \tcar, \t\tBARRACKS, \tBARRCKS,"},
    {"Beagle", 6, "511, \tbeagle, \tbeagle, \tplane, \t\tBEAGLE, \tBEAGLE,"},
    {"Benson", 1, "499, \tbenson, \tbenson, \tcar, \t\tBENSON, \tBENSON,"},
    {"BF injection", 0, "424, \tbfinject, \tbfinject, \tcar, \t\tBFINJECT, \tBFINJC,"},
    {"BF-400", 4, "581, \tbf400, \tbf400, \tbike, \t\tBF400, \tBF400,"},
    {"Bike", 5, "509, \tbike, \tbike, \tbmx, \t\tCHOPPERB, \tBIKE,"},
    {"Blade", 0, "536, \tblade, \tblade, \tcar, \t\tBLADE, \tBLADE,"},
    {"Blista Compact", 0, "496, \tblistac, \tblistac, \tcar, \t\tBLISTAC, \tBLISTAC,"},
    {"Bloodring", 0, "504, \tbloodra, \tbloodra, \tcar, \t\tBLOODRA, \tBLOODRA,"},
    {"BMX", 5, "481, \tbmx, \tbmx, \tbmx, \t\tBMX, \tBMX,"},
    {"Bobcat", 2, "422, \tbobcat, \tbobcat, \tcar, \t\tBOBCAT, \tBOBCAT,"},
    {"Boxburg", 1, "609, \tboxburg, \tboxburg, \tcar, \t\tBOXBURG, \tBOXBURG,"},
    {"Boxville", 1, "498, \tboxville, \tboxville, \tcar, \t\tBOXVILLE, \tBOXVILL,"},
    {"Bravura", 0, "401, \tbravura, \tbravura, \tcar, \t\tBRAVURA, \tBRAVURA,"},
    {"Broadway", 0, "575, \tbroadway, \tbroadway, \tcar, \t\tBROADWAY, \tBROADWY,"},
    {"Brown Streak", 9, "538, \tstreak, \tstreak, \ttrain, \t\tSTREAK, \tSTREAK,"},
    {"Buccaneer", 0, "518, \tbuccanee, \tbuccanee, \tcar, \t\tBUCCANEE, \tBUCCANE,"},
    {"Buffalo", 0, "402, \tbuffalo, \tbuffalo, \tcar, \t\tBUFFALO, \tBUFFALO,"},
    {"Bullet", 0, "541, \tbullet, \tbullet, \tcar, \t\tBULLET, \tBULLET,"},
    {"Burrito", 1, "482, \tburrito, \tburrito, \tcar, \t\tBURRITO, \tBURRITO,"},
    {"Bus", 3, "431, \tbus, \tbus, \tcar, \t\tBUS, \tBUS,"},
    {"Cabbie", 0, "438, \tcabbie, \tcabbie, \tcar, \t\tCABBIE, \tCABBIE,"},
    {"Caddy", 3, "457, \tcaddy, \tcaddy, \tcar, \t\tGOLFCART, \tCADDY,"},
    {"Cadrona", 0, "527, \tcadrona, \tcadrona, \tcar, \t\tCADRONA, \tCADRONA,"},
    {"Camper", 1, "483, \tcamper, \tcamper, \tcar, \t\tCAMPER, \tCAMPER,"},
    {"Cargobob", 7, "548, \tcargobob, \tcargobob, \theli, \t\tCARGOBOB, \tCARGOBB,"},
    {"Cement", 1, "524, \tcement, \tcement, \tcar, \t\tCEMENT, \tCEMENT,"},
    {"Cheetah", 0, "415, \tcheetah, \tcheetah, \tcar, \t\tCHEETAH, \tCHEETAH,"},
    {"Clover", 0, "542, \tclover, \tclover, \tcar, \t\tCLOVER, \tCLOVER,"},
    {"Club", 0, "589, \tclub, \tclub, \tcar, \t\tCLUB, \tCLUB,"},
    {"Coach", 3, "437, \tcoach, \tcoach, \tcar, \t\tCOACH, \tCOACH,"},
    {"Coastguard", 8, "472, \tcoastg, \tcoastg, \tboat, \t\tCOASTGRD, \tCOASTG,"},
    {"Combine Harvester", 3, "532, \tcombine, \tcombine, \tcar, \t\tCOMBINE, \tCOMBINE,"},
    {"Comet", 0, "480, \tcomet, \tcomet, \tcar, \t\tCOMET, \tCOMET,"},
    {"Crop Duster", 6, "512, \tcropdust, \tcropdust, \tplane, \t\tCROPDUST, \tCROPDST,"},
    {"DFT-30", 1, "578, \tdft30, \tdft30, \tcar, \t\tDFT30, \tDFT30,"},
    {"Dinghy", 8, "473, \tdinghy, \tdinghy, \tboat, \t\tDINGHY, \tDINGHY,"},
    {"Dodo", 6, "593,\tdodo\t\tdodo, \t\tplane, \t\tDODO,\t \tDODO,"},
    {"Dozer", 3, "486, \tdozer, \tdozer, \tcar, \t\tDOZER, \tDOZER,"},
    {"Dumper", 3, "406, \tdumper, \tdumper, \tmtruck, \t\tDUMPER, \tDUMPER,"},
    {"Dune", 1, "573, \tduneride, \tduneride, \tmtruck, \t\tDUNE, \tDUNE,"},
    {"Elegant", 0, "507, \telegant, \telegant, \tcar, \t\tELEGANT, \tELEGANT,"},
    {"Elegy", 0, "562, \telegy, \telegy, \tcar, \t\tELEGY, \tELEGY,"},
    {"Emperor", 0, "585,\temperor\t\temperor, \tcar, \t\tEMPEROR, \tEMPEROR,"},
    {"Enforcer", 1, "427, \tenforcer, \tenforcer, \tcar, \t\tENFORCER, \tENFORCR,"},
    {"Esperanto", 0, "419, \tesperant, \tesperant, \tcar, \t\tESPERANT, \tESPERAN,"},
    {"Euros", 0, "587, \teuros, \teuros, \tcar, \t\tEUROS, \tEUROS,"},
    {"Faggio", 4, "462, \tfaggio, \tfaggio, \tbike, \t\tMOPED, \tFAGGIO,"},
    {"Farm Trailer", 11, "610, \tfarmtr1, \tfarmtr1, \ttrailer, \t\tFARM_TR1, \tFARMTR1,"},
    {"FBI Rancher", 2, "490, \tfbiranch, \tfbiranch, \tcar, \t\tFBIRANCH, \tFBIRANC,"},
    {"FBI Truck", 3, "528, \tfbitruck, \tfbitruck, \tcar, \t\tFBITRUCK, \tFBITRUK,"},
    {"FCR-900", 4, "521, \tfcr900, \tfcr900, \tbike, \t\tFCR900, \tFCR900,"},
    {"Feltzer", 0, "533, \tfeltzer, \tfeltzer, \tcar, \t\tFELTZER, \tFELTZER,"},
    {"Firetruck", 3, "407, \tfiretruk, \tfiretruk, \tcar, \t\tFIRETRUK, \tFIRETRK,"},
    {"Firetruck LA", 3, "544, \tfirela, \tfirela, \tcar, \t\tFIRETRUK, \tFIRELA,"},
    {"Flash", 0, "565, \tflash, \tflash, \tcar, \t\tFLASH, \tFLASH,"},
    {"Flatbed", 1, "455, \tflatbed, \tflatbed, \tcar, \t\tFLATBED, \tFLATBED,"},
    {"Forklift", 3, "530, \tforklift, \tforklift, \tcar, \t\tFORKLIFT, \tFORKLFT,"},
    {"Fortune", 0, "526, \tfortune, \tfortune, \tcar, \t\tFORTUNE, \tFORTUNE,"},
    {"Freeway", 4, "463, \tfreeway, \tfreeway, \tbike, \t\tFREEWAY, \tFREEWAY,"},
    {"Freibox", 10, "590, \tfreibox, \tfreibox, \ttrain, \t\tFREIFLAT, \tFRBOX,"},
    {"Freiflat", 10, "569, \tfreiflat, \tfreiflat, \ttrain, \t\tFREIFLAT, \tFRFLAT,"},
    {"Freight", 9, "537, \tfreight, \tfreight, \ttrain, \t\tFREIGHT, \tFREIGHT,"},
    {"Glendale", 0, "466, \tglendale, \tglendale, \tcar, \t\tGLENDALE, \tGLENDAL,"},
    {"Glenshit", 0, "604, \tglenshit, \tglenshit, \tcar, \t\tGLENDALE, \tGLENSHI,"},
    {"Greenwood", 0, "492, \tgreenwoo, \tgreenwoo, \tcar, \t\tGREENWOO, \tGREENWO,"},
    {"Hermes", 0, "474, \thermes, \thermes, \tcar, \t\tHERMES, \tHERMES,"},
    {"HotDog Van", 3, "588, \thotdog, \thotdog, \tcar, \t\tHOTDOG, \tHOTDOG,"},
    {"Hotknife", 0, "434, \thotknife, \thotknife, \tcar, \t\tHOTKNIFE, \tHOTKNIF,"},
    {"Hotring Racer", 0, "494, \thotring, \thotring, \tcar, \t\tHOTRING, \tHOTRING,"},
    {"Hotring Racer A", 0, "502, \thotrina, \thotrina, \tcar, \t\tHOTRING, \tHOTRINA,"},
    {"Hotring Racer B", 0, "503, \thotrinb, \thotrinb, \tcar, \t\tHOTRING, \tHOTRINB,"},
    {"Hunter", 7, "425, \thunter, \thunter, \theli, \t\tHUNTER, \tHUNTER,"},
    {"Huntley", 2, "579, \thuntley, \thuntley, \tcar, \t\tHUNTLEY, \tHUNTLEY,"},
    {"Hustler", 0, "545, \thustler, \thustler, \tcar, \t\tHUSTLER, \tHUSTLER,"},
    {"Hydra", 6, "520, \thydra, \thydra, \tplane, \t\tHYDRA, \tHYDRA,"},
    {"Infernus", 0, "411, \tinfernus, \tinfernus, \tcar, \t\tINFERNUS, \tINFERNU,"},
    {"Jester", 0, "559, \tjester, \tjester, \tcar, \t\tJESTER, \tJESTER,"},
    {"Jetmax", 8, "493, \tjetmax, \tjetmax, \tboat, \t\tCUPBOAT, \tJETMAX,"},
    {"Journey", 1, "508, \tjourney, \tjourney, \tcar, \t\tJOURNEY, \tJOURNEY,"},
    {"Kart", 3, "571, \tkart, \tkart, \tcar, \t\tKART, \tKART,"},
    {"Landstalker", 2, "400, \tlandstal, \tlandstal, \tcar, \t\tLANDSTAL, \tLANDSTK,"},
    {"Launch", 8, "595, \tlaunch, \tlaunch, \tboat, \t\tLAUNCH, \tLAUNCH,"},
    {"Leviathan", 7, "417, \tleviathn, \tleviathn, \theli, \t\tLEVIATHN, \tLEVIATH,"},
    {"Linerunner", 1, "403, \tlinerun, \tlinerun, \tcar, \t\tLINERUN, \tLINERUN,"},
    {"Majestic", 0, "517, \tmajestic, \tmajestic, \tcar, \t\tMAJESTIC, \tMAJESTC,"},
    {"Manana", 0, "410, \tmanana, \tmanana, \tcar, \t\tMANANA, \tMANANA,"},
    {"Marquis", 8, "484, \tmarquis, \tmarquis, \tboat, \t\tMARQUIS, \tMARQUIS,"},
    {"Maverick", 7, "487, \tmaverick, \tmaverick, \theli, \t\tMAVERICK, \tMAVERIC,"},
    {"Merit", 0, "551, \tmerit, \tmerit, \tcar, \t\tMERIT, \tMERIT,"},
    {"Mesa", 2, "500, \tmesa, \tmesa, \tcar, \t\tMESA, \tMESAA,"},
    {"Monster", 2, "444, \tmonster, \tmonster, \tmtruck, \t\tMONSTER, \tMONSTER,"},
    {"Monster A", 2, "556, \tmonstera, \tmonstera, \tmtruck, \t\tMTRUCK_A, \tMONSTA,"},
    {"Monster B", 2, "557, \tmonsterb, \tmonsterb, \tmtruck, \t\tMTRUCK_B, \tMONSTB,"},
    {"Moonbeam", 1, "418, \tmoonbeam, \tmoonbeam, \tcar, \t\tMOONBEAM, \tMOONBM,"},
    {"Mountain Bike", 5, "510, \tmtbike, \tmtbike, \tbmx, \t\tMTB, \tMTBIKE,"},
    {"Mower", 3, "572, \tmower, \tmower, \tcar, \t\tMOWER, \tMOWER,"},
    {"Mr Whoopee", 1, "423, \tmrwhoop, \tmrwhoop, \tcar, \t\tMRWHOOP, \tWHOOPEE,"},
    {"Mule", 1, "414, \tmule, \tmule, \tcar, \t\tMULE, \tMULE,"},
    {"Nebula", 0, "516, \tnebula, \tnebula, \tcar, \t\tNEBULA, \tNEBULA,"},
    {"Nevada", 6, "553, \tnevada, \tnevada, \tplane, \t\tNEVADA, \tNEVADA,"},
    {"News Maverick", 7, "488, \tvcnmav, \tvcnmav, \theli, \t\tCOASTMAV, \tSANMAV,"},
    {"News Van", 1, "582, \tnewsvan, \tnewsvan, \tcar, \t\tNEWSVAN, \tNEWSVAN,"},
    {"NRG-500", 4, "522, \tnrg500, \tnrg500, \tbike, \t\tNRG500, \tNRG500,"},
    {"Oceanic", 0, "467, \toceanic, \toceanic, \tcar, \t\tOCEANIC, \tOCEANIC,"},
    {"Packer", 1, "443, \tpacker, \tpacker, \tcar, \t\tPACKER, \tPACKER,"},
    {"Patriot", 2, "470, \tpatriot, \tpatriot, \tcar, \t\tPATRIOT, \tPATRIOT,"},
    {"PCJ-600", 4, "461, \tpcj600, \tpcj600, \tbike, \t\tBIKE, \tPCJ600,"},
    {"Perennial", 0, "404, \tperen, \tperen, \tcar, \t\tPEREN, \tPEREN,"},
    {"Petro Trailer", 11, "584, \tpetrotr, \tpetrotr, \ttrailer, \t\tPETROTR, \tPETROTR,"},
    {"Petrol", 1, "514, \tpetro, \tpetro, \tcar, \t\tPETROL, \tPETROL,"},
    {"Phoenix", 0, "603, \tphoenix, \tphoenix, \tcar, \t\tPHOENIX, \tPHOENIX,"},
    {"Picador", 0, "600, \tpicador, \tpicador, \tcar, \t\tPICADOR, \tPICADOR,"},
    {"Pizzaboy", 4, "448, \tpizzaboy, \tpizzaboy, \tbike, \t\tMOPED, \tPIZZABO,"},
    {"Police Bike", 4, "523, \tcopbike, \tcopbike, \tbike, \t\tHPV1000, \tHPV1000,"},
    {"Police LS", 0, "596, \tcopcarla, \tcopcarla, \tcar, \t\tPOLICE_LA, \tPOLICAR,"},
    {"Police Maverick", 7, "497, \tpolmav, \tpolmav, \theli, \t\tPOLMAV, \tPOLMAV,"},
    {"Police Ranger", 2, "599, \tcopcarru, \tcopcarru, \tcar, \t\tPOLRANGER, \tRANGER,"},
    {"Police SF", 0, "597, \tcopcarsf, \tcopcarsf, \tcar, \t\tPOLICE_SF, \tPOLICAR,"},
    {"Police LV", 0, "598, \tcopcarvg, \tcopcarvg, \tcar, \t\tPOLICE_VG, \tPOLICAR,"},
    {"Pony", 1, "413, \tpony, \tpony, \tcar, \t\tPONY, \tPONY,"},
    {"Predator", 8, "430, \tpredator, \tpredator, \tboat, \t\tPREDATOR, \tPREDATR,"},
    {"Premier", 0, "426, \tpremier, \tpremier, \tcar, \t\tPREMIER, \tPREMIER,"},
    {"Previon", 0, "436, \tprevion, \tprevion, \tcar, \t\tPREVION, \tPREVION,"},
    {"Primo", 0, "547, \tprimo, \tprimo, \tcar, \t\tPRIMO, \tPRIMO,"},
    {"Quad", 3, "471, \tquad, \tquad, \tquad, \t\tQUADBIKE, \tQUAD,"},
    {"Raindance", 7, "563, \traindanc, \traindanc, \theli, \t\tRAINDANC, \tRAINDNC,"},
    {"Rancher", 2, "489, \trancher, \trancher, \tcar, \t\tRANCHER, \tRANCHER,"},
    {"RC Bandit", 15, "441, \trcbandit, \trcbandit, \tcar, \t\tRCBANDIT, \tRCBANDT,"},
    {"RC Baron", 17, "464, \trcbaron, \trcbaron, \tplane, \t\tRCBARON, \tRCBARON,"},
    {"RC Cam", 18, "594, \trccam, \trccam, \tcar, \t\tRCCAM, \tRCCAM,"},
    {"RC Goblin", 14, "501, \trcgoblin, \trcgoblin, \theli, \t\tRCGOBLIN, \tRCGOBLI,"},
    {"RC Raider", 14, "465, \trcraider, \trcraider, \theli, \t\tRCRAIDER, \tRCRAIDE,"},
    {"RC Tiger", 16, "564, \trctiger, \trctiger, \tcar, \t\tRCTIGER, \tRCTIGER,"},
    {"Reefer", 8, "453, \treefer, \treefer, \tboat, \t\tREEFER, \tREEFER,"},
    {"Regina", 0, "479, \tregina, \tregina, \tcar, \t\tREGINA, \tREGINA,"},
    {"Remington", 0, "534, \tremingtn, \tremingtn, \tcar, \t\tREMINGTN, \tREMING,"},
    {"Rhino", 12, "432, \trhino, \trhino, \tcar, \t\tRHINO, \tRHINO,"},
    {"Rnchlure", 2, "505, \trnchlure, \trnchlure, \tcar, \t\tRANCHER, \tRANCHER,"},
    {"Roadtrain", 1, "515, \trdtrain, \trdtrain, \tcar, \t\tRDTRAIN, \tRDTRAIN,"},
    {"Romero", 0, "442, \tromero, \tromero, \tcar, \t\tROMERO, \tROMERO,"},
    {"Rumpo", 1, "440, \trumpo, \trumpo, \tcar, \t\tRUMPO, \tRUMPO,"},
    {"Rustler", 6, "476, \trustler, \trustler, \tplane, \t\tRUSTLER, \tRUSTLER,"},
    {"Sabre", 0, "475, \tsabre, \tsabre, \tcar, \t\tSABRE, \tSABRE,"},
    {"Sadler", 2, "543, \tsadler, \tsadler, \tcar, \t\tSADLER, \tSADLER,"},
    {"Sadlshit", 2, "605, \tsadlshit, \tsadlshit, \tcar, \t\tSADLER, \tSADLSHI,"},
    {"Sanchez", 4, "468, \tsanchez, \tsanchez, \tbike, \t\tDIRTBIKE, \tSANCHEZ,"},
    {"Sandking", 2, "495, \tsandking, \tsandking, \tcar, \t\tSANDKING, \tSANDKIN,"},
    {"Savanna", 0, "567, \tsavanna, \tsavanna, \tcar, \t\tSAVANNA, \tSAVANNA,"},
    {"Sea Sparrow", 7, "447, \tseaspar, \tseaspar, \theli, \t\tSEASPAR, \tSEASPAR,"},
    {"Securicar", 1, "428, \tsecurica, \tsecurica, \tcar, \t\tSECURICA, \tSECURI,"},
    {"Sentinel", 0, "405, \tsentinel, \tsentinel, \tcar, \t\tSENTINEL, \tSENTINL,"},
    {"Shamal", 6, "519, \tshamal, \tshamal, \tplane, \t\tSHAMAL, \tSHAMAL,"},
    {"Skimmer", 6, "460, \tskimmer, \tskimmer, \tplane, \t\tSEAPLANE, \tSKIMMER,"},
    {"Slamvan", 0, "535, \tslamvan, \tslamvan, \tcar, \t\tSLAMVAN, \tSLAMVAN,"},
    {"Solair", 0, "458, \tsolair, \tsolair, \tcar, \t\tSOLAIR, \tSOLAIR,"},
    {"Sparrow", 7, "469, \tsparrow, \tsparrow, \theli, \t\tSPARROW, \tSPARROW,"},
    {"Speeder", 8, "452, \tspeeder, \tspeeder, \tboat, \t\tSPEEDER, \tSPEEDER,"},
    {"Squalo", 8, "446, \tsqualo, \tsqualo, \tboat, \t\tSQUALO, \tSQUALO,"},
    {"Stafford", 0, "580, \tstafford, \tstafford, \tcar, \t\tSTAFFORD, \tSTAFFRD,"},
    {"Stallion", 0, "439, \tstallion, \tstallion, \tcar, \t\tSTALLION, \tSTALION,"},
    {"Stratum", 0, "561, \tstratum, \tstratum, \tcar, \t\tSTRATUM, \tSTRATUM,"},
    {"StreakC", 10, "570, \tstreakc, \tstreakc, \ttrain, \t\tCSTREAK, \tSTREAKC,"},
    {"Stretch", 0, "409, \tstretch, \tstretch, \tcar, \t\tSTRETCH, \tSTRETCH,"},
    {"Stuntplane", 6, "513, \tstunt, \tstunt, \tplane, \t\tSTUNT, \tSTUNT,"},
    {"Sultan", 0, "560, \tsultan, \tsultan, \tcar, \t\tSULTAN, \tSULTAN,"},
    {"Sunrise", 0, "550, \tsunrise, \tsunrise, \tcar, \t\tSUNRISE, \tSUNRISE,"},
    {"Super GT", 0, "506, \tsupergt, \tsupergt, \tcar, \t\tSUPERGT, \tSUPERGT,"},
    {"SWAT", 3, "601, \tswatvan, \tswatvan, \tcar, \t\tSWATVAN, \tSWATVAN,"},
    {"Sweeper", 0, "574, \tsweeper, \tsweeper, \tcar, \t\tSWEEPER, \tSWEEPER,"},
    {"Tahoma", 0, "566, \ttahoma, \ttahoma, \tcar, \t\tTAHOMA, \tTAHOMA,"},
    {"Tampa", 0, "549, \ttampa, \ttampa, \tcar, \t\tTAMPA, \tTAMPA,"},
    {"Taxi", 0, "420, \ttaxi, \ttaxi, \tcar, \t\tTAXI, \tTAXI,"},
    {"Topfun", 1, "459, \ttopfun, \ttopfun, \tcar, \t\tTOPFUN, \tTOPFUN,"},
    {"Tornado", 0, "576, \ttornado, \ttornado, \tcar, \t\tTORNADO, \tTORNADO,"},
    {"Towtruck", 0, "525, \ttowtruck, \ttowtruck, \tcar, \t\tTOWTRUCK, \tTOWTRUK,"},
    {"Tractor", 3, "531, \ttractor, \ttractor, \tcar, \t\tTRACTOR, \tTRACTOR,"},
    {"Tram", 13, "449, \ttram, \ttram, \ttrain, \t\tTRAM, \tTRAM,"},
    {"Trashmaster", 1, "408, \ttrash, \ttrash, \tcar, \t\tTRASH, \tTRASHM,"},
    {"Tropic", 8, "454, \ttropic, \ttropic, \tboat, \t\tTROPIC, \tTROPIC,"},
    {"Tug", 0, "583, \ttug, \ttug, \tcar, \t\tTUG, \tTUG,"},
    {"Tugstair", 11, "608, \ttugstair, \ttugstair, \ttrailer, \t\tSTAIRS, \tTUGSTAI,"},
    {"Turismo", 0, "451, \tturismo, \tturismo, \tcar, \t\tTURISMO, \tTURISMO,"},
    {"Uranus", 0, "558, \turanus, \turanus, \tcar, \t\tURANUS, \tURANUS,"},
    {"Utility Trailer", 11, "611, \tutiltr1, \tutiltr1, \ttrailer, \t\tUTIL_TR1, \tUTILTR1,"},
    {"Utility Van", 0, "552, \tutility, \tutility, \tcar, \t\tUTILITY, \tUTILITY,"},
    {"Vincent", 0, "540, \tvincent, \tvincent, \tcar, \t\tVINCENT, \tVINCENT,"},
    {"Virgo", 0, "491, \tvirgo, \tvirgo, \tcar, \t\tVIRGO, \tVIRGO,"},
    {"Voodoo", 0, "412, \tvoodoo, \tvoodoo, \tcar, \t\tVOODOO, \tVOODOO,"},
    {"Vortex", 8, "539, \tvortex, \tvortex, \tplane, \t\tVORTEX, \tVORTEX,"},
    {"Walton", 1, "478, \twalton, \twalton, \tcar, \t\tWALTON, \tWALTON,"},
    {"Washington", 0, "421, \twashing, \twashing, \tcar, \t\tWASHING, \tWASHING,"},
    {"Wayfarer", 4, "586,\twayfarer\twayfarer,\tbike,\t\tWAYFARER,\tWAYFARE,"},
    {"Willard", 0, "529, \twillard, \twillard, \tcar, \t\tWILLARD, \tWILLARD,"},
    {"Windsor", 0, "555, \twindsor, \twindsor, \tcar, \t\tWINDSOR, \tWINDSOR,"},
    {"Yankee", 1, "456, \tyankee, \tyankee, \tcar, \t\tYANKEE, \tYANKEE,"},
    {"Yosemite", 2, "554, \tyosemite, \tyosemite, \tcar, \t\tYOSEMITE, \tYOSEMIT,"},
    {"ZR-350", 0, "477, \tzr350, \tzr350, \tcar, \t\tZR350, \tZR350,"},
    {"Intruder", 0, "546, \tintruder, \tintruder, \tcar, \t\tINTRUDER, \tINTRUDR,"},
    {"Brass Knuckles", 19, "331, brassknuckle, brassknuckle"},
    {"Baseball Bat", 19, "336, bat, bat"},
    {"Nightstick", 19, "334, nitestick, nitestick"},
    {"Pool Cue", 19, "338, poolcue, poolcue"},
    {"Golf Club", 19, "333, golfclub, golfclub"},
    {"Shovel", 19, "337, shovel, shovel"},
    {"Knife", 19, "335, knifecur, knifecur"},
    {"Katana", 19, "339, katana, katana"},
    {"Chainsaw", 19, "341, chnsaw, chnsaw"},
    {"9mm", 19, "346, colt45, colt45"},
    {"Silenced 9mm", 19, "347, silenced, silenced"},
    {"Desert Eagle", 19, "348, desert_eagle, desert_eagle"},
    {"Tec9", 19, "372, tec9, tec9"},
    {"Micro SMG", 19, "352, micro_uzi, micro_uzi"},
    {"MP5", 19, "353, mp5lng, mp5lng"},
    {"Shotgun", 19, "349, chromegun, chromegun"},
    {"Sawnoff Shotgun", 19, "350, sawnoff, sawnoff"},
    {"Combat Shotgun", 19, "351, shotgspa, shotgspa"},
    {"M4", 19, "356, m4, m4"},
    {"AK47", 19, "355, ak47, ak47"},
    {"Rifle", 19, "357, cuntgun, cuntgun"},
    {"Sniper Rifle", 19, "358, sniper, sniper"},
    {"Flame Thrower", 19, "361, flame, flame"},
    {"Minigun", 19, "362, minigun, minigun"},
    {"Rocket Launcher", 19, "359, rocketla, rocketla"},
    {"Stinger", 19, "360, heatseek, heatseek"},
    {"Molotov Cocktail", 19, "344, molotov, molotov"},
    {"Grenade", 19, "342, grenade, grenade"},
    {"Tear Gas", 19, "343, teargas, teargas"},
    {"Remote Explosives", 19, "363, satchel, satchel"},
    {"Spraycan", 19, "365, spraycan, spraycan"},
    {"Camera", 19, "367, camera, camera"},
    {"Fire Extinguisher", 19, "366, fire_ex, fire_ex"},
    {"Parachute", 24, "371, gun_para, gun_para"},
    {"Thermal Goggles", 19, "369, irgoggles, irgoggles"},
    {"NV Goggles", 19, "368, nvgoggles, nvgoggles"},
    {"Jetpack", 25, "370, jetpack, jetpack"},
    {"Remote Detonator", 19, "364, bomb, bomb"},
    {"Cane", 19, "326, gun_cane, gun_cane"},
    {"Flowers", 19, "325, flowera, flowera"},
    {"Dildo 1", 19, "321, gun_dildo1, gun_dildo1"},
    {"Dildo 2", 19, "322, gun_dildo2, gun_dildo2"},
    {"Vibrator 1", 19, "323, gun_vibe1, gun_vibe1"},
    {"Vibrator 2", 19, "324, gun_vibe2, gun_vibe2"},
    {"Cell Phone", 19, "330, cellphone, cellphone"},
    {"Box Big", 21, "328, gun_boxbig, gun_boxbig"},
    {"Box Small", 22, "327, gun_boxwee, gun_boxwee"},
    {"Flare", 26, "354, flare, flare"},
    {"Missile", 20, "345, missile, missile"},
    {"Armour", 23, "373, armour, armour"},
};

}  // namespace

// Walks from one run of non-separators to the next. find_first_not_of gives a token's start,
// find_first_of gives its end, and the next search starts at that end. For example,
// "593,\tdodo\t\tdodo, \t\tplane" gives 593, dodo, dodo and plane, because tabs alone separate
// just as a comma with blanks does.
std::vector<std::string_view> prefix_tokens(std::string_view prefix, std::size_t max) {
    constexpr std::string_view separators = " ,\t\r\n";
    std::vector<std::string_view> tokens;
    // Leading separators are skipped. An empty prefix, or one made only of separators, gives npos
    // here and so no tokens.
    std::size_t pos = prefix.find_first_not_of(separators);
    // The count is tested before each search. So max 0 returns an empty vector, and columns past
    // the cap are never scanned.
    while (pos != std::string_view::npos && tokens.size() < max) {
        // When no separator follows the last token, the search gives npos. Clamping that to the
        // size makes the token run to the end of the prefix.
        const std::size_t end = std::min(prefix.find_first_of(separators, pos), prefix.size());
        // The tokens are views into `prefix`, so they are valid only while the text it refers to
        // lives.
        tokens.push_back(prefix.substr(pos, end - pos));
        // Searching on from `end` skips a whole run of separators, so ", \t\t" between two columns
        // counts once and yields no empty token.
        pos = prefix.find_first_not_of(separators, end);
    }
    return tokens;
}

// Fills the entries in table order, so entry i always comes from row i. Only rows below
// FIRST_ITEM_ROW also get their keys parsed from the prefix.
VehicleCatalogue fill_vehicle_catalogue() {
    VehicleCatalogue catalogue;
    // VEHICLE_COUNT sizes both kRows and the catalogue array, so every entry has a row.
    for (std::size_t i = 0; i < VEHICLE_COUNT; ++i) {
        // The catalogue is default-constructed first. Any field not set below keeps its default:
        // model_id 0 and empty handling and model names.
        VehicleEntry& e = catalogue[i];
        e.display_name = kRows[i].display_name;
        e.category = kRows[i].category;
        // The prefix is copied into the entry first. The tokens taken below are views into that
        // copy, and their text is copied out before the loop moves on.
        e.ide_prefix = kRows[i].ide_prefix;
        // Item rows skip parsing, so their model_id stays 0 and their two key names stay empty;
        // vehicle_data_key's results for them come from these defaults.
        if (i < FIRST_ITEM_ROW) {
            // The index reads below need at least five tokens, and six columns cover them. For the
            // Admiral row "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL," the tokens
            // are 445, admiral, admiral, car, ADMIRAL and ADMIRAL.
            const auto columns = prefix_tokens(e.ide_prefix, 6);
            // from_chars reads the decimal digits of the first column into model_id, which is 445
            // for Admiral. Its result is not tested, and a column with no leading digit leaves
            // model_id at 0.
            std::from_chars(columns[0].data(), columns[0].data() + columns[0].size(), e.model_id);
            // The second column becomes the model name, for example admiral for Admiral.
            e.model_name = columns[1];
            // The fifth column becomes the handling name, which can differ from the display name.
            // Bike gives CHOPPERB and Caddy gives GOLFCART.
            e.handling_name = columns[4];
        }
    }
    return catalogue;
}

const VehicleCatalogue& vehicle_catalogue() {
    // A function-local static is built on the first call only, and C++ runs that initialisation
    // once even when first calls come from several threads at the same time. Every later call
    // returns the same array, so references to it stay valid.
    static const VehicleCatalogue catalogue = fill_vehicle_catalogue();
    return catalogue;
}

// A linear search over all 262 rows. The first match wins, so the result is the row's position in
// the table, which is also its index in the catalogue.
int vehicle_index(std::string_view display_name) {
    const VehicleCatalogue& rows = vehicle_catalogue();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The comparison is byte for byte, so letter case and spaces count: "admiral" or "Police
        // LS " finds no row.
        if (rows[i].display_name == display_name) return static_cast<int>(i);
    }
    // Callers test for a negative result before they use it as a row index.
    return -1;
}

// Each call looks the row up by display name, which costs one scan of the catalogue, and then
// picks the key by kind.
std::string vehicle_data_key(std::string_view display_name, int kind) {
    const int index = vehicle_index(display_name);
    // An unknown name returns the empty key at once, before the catalogue could be indexed with
    // -1.
    if (index < 0) return {};
    const VehicleEntry& row = vehicle_catalogue()[static_cast<std::size_t>(index)];
    switch (kind) {
    // The model number followed by a comma: Admiral gives "445,", and an item row, with model_id
    // 0, gives "0,".
    case 0: return std::to_string(row.model_id) + ",";
    // The handling name, for example ADMIRAL for Admiral.
    case 1: return row.handling_name;
    // Kinds 2 and 3 fall through to the same result: the model name, admiral for Admiral.
    case 2:
    case 3: return row.model_name;
    default: return {};
    }
}

}  // namespace vetrolet
