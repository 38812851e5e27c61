// A function over 80 lines in a file over 700 lines: the size check must name both.
int Long(int x) {
    // The additions stay on separate lines because the length is the point: 83 of them (0 through
    // 82), plus the signature, the return and the closing brace, give 86 lines of code against the
    // limit of 80. The body alone is already over it, so the function stays too long even if the
    // signature and braces are not counted. Folding the additions into a loop or one expression
    // would keep the result but lose the long function that the size check must name. Adding 0
    // leaves x as it is but still counts as a line.
    x += 0;
    x += 1;
    x += 2;
    x += 3;
    x += 4;
    x += 5;
    x += 6;
    x += 7;
    x += 8;
    x += 9;
    x += 10;
    x += 11;
    x += 12;
    x += 13;
    x += 14;
    x += 15;
    x += 16;
    x += 17;
    x += 18;
    x += 19;
    x += 20;
    x += 21;
    x += 22;
    x += 23;
    x += 24;
    x += 25;
    x += 26;
    x += 27;
    x += 28;
    x += 29;
    x += 30;
    x += 31;
    x += 32;
    x += 33;
    x += 34;
    x += 35;
    x += 36;
    x += 37;
    x += 38;
    x += 39;
    x += 40;
    x += 41;
    x += 42;
    x += 43;
    x += 44;
    x += 45;
    x += 46;
    x += 47;
    x += 48;
    x += 49;
    x += 50;
    x += 51;
    x += 52;
    x += 53;
    x += 54;
    x += 55;
    x += 56;
    x += 57;
    x += 58;
    x += 59;
    x += 60;
    x += 61;
    x += 62;
    x += 63;
    x += 64;
    x += 65;
    x += 66;
    x += 67;
    x += 68;
    x += 69;
    x += 70;
    x += 71;
    x += 72;
    x += 73;
    x += 74;
    x += 75;
    x += 76;
    x += 77;
    x += 78;
    x += 79;
    x += 80;
    x += 81;
    x += 82;
    // The result is x plus the sum of 0 through 82, which is 82 * 83 / 2 = 3403, so Long(0) gives
    // 3403 and Long(10) gives 3413. The running value never falls, so the last addition reaches
    // the highest value: x may be at most INT_MAX - 3403, since signed overflow is undefined in
    // C++.
    return x;
}
// From here on, one-line functions supply the length of the file. Each is far below 80 lines, so
// Long stays the one function here over that limit, while the 640 lines they add to the 86 of Long
// carry the file past 700. The number in each name keeps the definitions distinct; two with the
// same name and no parameters would be a redefinition and would not compile. Each returns the
// number in its own name.
int Short0() { return 0; }
int Short1() { return 1; }
int Short2() { return 2; }
int Short3() { return 3; }
int Short4() { return 4; }
int Short5() { return 5; }
int Short6() { return 6; }
int Short7() { return 7; }
int Short8() { return 8; }
int Short9() { return 9; }
int Short10() { return 10; }
int Short11() { return 11; }
int Short12() { return 12; }
int Short13() { return 13; }
int Short14() { return 14; }
int Short15() { return 15; }
int Short16() { return 16; }
int Short17() { return 17; }
int Short18() { return 18; }
int Short19() { return 19; }
int Short20() { return 20; }
int Short21() { return 21; }
int Short22() { return 22; }
int Short23() { return 23; }
int Short24() { return 24; }
int Short25() { return 25; }
int Short26() { return 26; }
int Short27() { return 27; }
int Short28() { return 28; }
int Short29() { return 29; }
int Short30() { return 30; }
int Short31() { return 31; }
int Short32() { return 32; }
int Short33() { return 33; }
int Short34() { return 34; }
int Short35() { return 35; }
int Short36() { return 36; }
int Short37() { return 37; }
int Short38() { return 38; }
int Short39() { return 39; }
int Short40() { return 40; }
int Short41() { return 41; }
int Short42() { return 42; }
int Short43() { return 43; }
int Short44() { return 44; }
int Short45() { return 45; }
int Short46() { return 46; }
int Short47() { return 47; }
int Short48() { return 48; }
int Short49() { return 49; }
int Short50() { return 50; }
int Short51() { return 51; }
int Short52() { return 52; }
int Short53() { return 53; }
int Short54() { return 54; }
int Short55() { return 55; }
int Short56() { return 56; }
int Short57() { return 57; }
int Short58() { return 58; }
int Short59() { return 59; }
int Short60() { return 60; }
int Short61() { return 61; }
int Short62() { return 62; }
int Short63() { return 63; }
int Short64() { return 64; }
int Short65() { return 65; }
int Short66() { return 66; }
int Short67() { return 67; }
int Short68() { return 68; }
int Short69() { return 69; }
int Short70() { return 70; }
int Short71() { return 71; }
int Short72() { return 72; }
int Short73() { return 73; }
int Short74() { return 74; }
int Short75() { return 75; }
int Short76() { return 76; }
int Short77() { return 77; }
int Short78() { return 78; }
int Short79() { return 79; }
int Short80() { return 80; }
int Short81() { return 81; }
int Short82() { return 82; }
int Short83() { return 83; }
int Short84() { return 84; }
int Short85() { return 85; }
int Short86() { return 86; }
int Short87() { return 87; }
int Short88() { return 88; }
int Short89() { return 89; }
int Short90() { return 90; }
int Short91() { return 91; }
int Short92() { return 92; }
int Short93() { return 93; }
int Short94() { return 94; }
int Short95() { return 95; }
int Short96() { return 96; }
int Short97() { return 97; }
int Short98() { return 98; }
int Short99() { return 99; }
int Short100() { return 100; }
int Short101() { return 101; }
int Short102() { return 102; }
int Short103() { return 103; }
int Short104() { return 104; }
int Short105() { return 105; }
int Short106() { return 106; }
int Short107() { return 107; }
int Short108() { return 108; }
int Short109() { return 109; }
int Short110() { return 110; }
int Short111() { return 111; }
int Short112() { return 112; }
int Short113() { return 113; }
int Short114() { return 114; }
int Short115() { return 115; }
int Short116() { return 116; }
int Short117() { return 117; }
int Short118() { return 118; }
int Short119() { return 119; }
int Short120() { return 120; }
int Short121() { return 121; }
int Short122() { return 122; }
int Short123() { return 123; }
int Short124() { return 124; }
int Short125() { return 125; }
int Short126() { return 126; }
int Short127() { return 127; }
int Short128() { return 128; }
int Short129() { return 129; }
int Short130() { return 130; }
int Short131() { return 131; }
int Short132() { return 132; }
int Short133() { return 133; }
int Short134() { return 134; }
int Short135() { return 135; }
int Short136() { return 136; }
int Short137() { return 137; }
int Short138() { return 138; }
int Short139() { return 139; }
int Short140() { return 140; }
int Short141() { return 141; }
int Short142() { return 142; }
int Short143() { return 143; }
int Short144() { return 144; }
int Short145() { return 145; }
int Short146() { return 146; }
int Short147() { return 147; }
int Short148() { return 148; }
int Short149() { return 149; }
int Short150() { return 150; }
int Short151() { return 151; }
int Short152() { return 152; }
int Short153() { return 153; }
int Short154() { return 154; }
int Short155() { return 155; }
int Short156() { return 156; }
int Short157() { return 157; }
int Short158() { return 158; }
int Short159() { return 159; }
int Short160() { return 160; }
int Short161() { return 161; }
int Short162() { return 162; }
int Short163() { return 163; }
int Short164() { return 164; }
int Short165() { return 165; }
int Short166() { return 166; }
int Short167() { return 167; }
int Short168() { return 168; }
int Short169() { return 169; }
int Short170() { return 170; }
int Short171() { return 171; }
int Short172() { return 172; }
int Short173() { return 173; }
int Short174() { return 174; }
int Short175() { return 175; }
int Short176() { return 176; }
int Short177() { return 177; }
int Short178() { return 178; }
int Short179() { return 179; }
int Short180() { return 180; }
int Short181() { return 181; }
int Short182() { return 182; }
int Short183() { return 183; }
int Short184() { return 184; }
int Short185() { return 185; }
int Short186() { return 186; }
int Short187() { return 187; }
int Short188() { return 188; }
int Short189() { return 189; }
int Short190() { return 190; }
int Short191() { return 191; }
int Short192() { return 192; }
int Short193() { return 193; }
int Short194() { return 194; }
int Short195() { return 195; }
int Short196() { return 196; }
int Short197() { return 197; }
int Short198() { return 198; }
int Short199() { return 199; }
int Short200() { return 200; }
int Short201() { return 201; }
int Short202() { return 202; }
int Short203() { return 203; }
int Short204() { return 204; }
int Short205() { return 205; }
int Short206() { return 206; }
int Short207() { return 207; }
int Short208() { return 208; }
int Short209() { return 209; }
int Short210() { return 210; }
int Short211() { return 211; }
int Short212() { return 212; }
int Short213() { return 213; }
int Short214() { return 214; }
int Short215() { return 215; }
int Short216() { return 216; }
int Short217() { return 217; }
int Short218() { return 218; }
int Short219() { return 219; }
int Short220() { return 220; }
int Short221() { return 221; }
int Short222() { return 222; }
int Short223() { return 223; }
int Short224() { return 224; }
int Short225() { return 225; }
int Short226() { return 226; }
int Short227() { return 227; }
int Short228() { return 228; }
int Short229() { return 229; }
int Short230() { return 230; }
int Short231() { return 231; }
int Short232() { return 232; }
int Short233() { return 233; }
int Short234() { return 234; }
int Short235() { return 235; }
int Short236() { return 236; }
int Short237() { return 237; }
int Short238() { return 238; }
int Short239() { return 239; }
int Short240() { return 240; }
int Short241() { return 241; }
int Short242() { return 242; }
int Short243() { return 243; }
int Short244() { return 244; }
int Short245() { return 245; }
int Short246() { return 246; }
int Short247() { return 247; }
int Short248() { return 248; }
int Short249() { return 249; }
int Short250() { return 250; }
int Short251() { return 251; }
int Short252() { return 252; }
int Short253() { return 253; }
int Short254() { return 254; }
int Short255() { return 255; }
int Short256() { return 256; }
int Short257() { return 257; }
int Short258() { return 258; }
int Short259() { return 259; }
int Short260() { return 260; }
int Short261() { return 261; }
int Short262() { return 262; }
int Short263() { return 263; }
int Short264() { return 264; }
int Short265() { return 265; }
int Short266() { return 266; }
int Short267() { return 267; }
int Short268() { return 268; }
int Short269() { return 269; }
int Short270() { return 270; }
int Short271() { return 271; }
int Short272() { return 272; }
int Short273() { return 273; }
int Short274() { return 274; }
int Short275() { return 275; }
int Short276() { return 276; }
int Short277() { return 277; }
int Short278() { return 278; }
int Short279() { return 279; }
int Short280() { return 280; }
int Short281() { return 281; }
int Short282() { return 282; }
int Short283() { return 283; }
int Short284() { return 284; }
int Short285() { return 285; }
int Short286() { return 286; }
int Short287() { return 287; }
int Short288() { return 288; }
int Short289() { return 289; }
int Short290() { return 290; }
int Short291() { return 291; }
int Short292() { return 292; }
int Short293() { return 293; }
int Short294() { return 294; }
int Short295() { return 295; }
int Short296() { return 296; }
int Short297() { return 297; }
int Short298() { return 298; }
int Short299() { return 299; }
int Short300() { return 300; }
int Short301() { return 301; }
int Short302() { return 302; }
int Short303() { return 303; }
int Short304() { return 304; }
int Short305() { return 305; }
int Short306() { return 306; }
int Short307() { return 307; }
int Short308() { return 308; }
int Short309() { return 309; }
int Short310() { return 310; }
int Short311() { return 311; }
int Short312() { return 312; }
int Short313() { return 313; }
int Short314() { return 314; }
int Short315() { return 315; }
int Short316() { return 316; }
int Short317() { return 317; }
int Short318() { return 318; }
int Short319() { return 319; }
int Short320() { return 320; }
int Short321() { return 321; }
int Short322() { return 322; }
int Short323() { return 323; }
int Short324() { return 324; }
int Short325() { return 325; }
int Short326() { return 326; }
int Short327() { return 327; }
int Short328() { return 328; }
int Short329() { return 329; }
int Short330() { return 330; }
int Short331() { return 331; }
int Short332() { return 332; }
int Short333() { return 333; }
int Short334() { return 334; }
int Short335() { return 335; }
int Short336() { return 336; }
int Short337() { return 337; }
int Short338() { return 338; }
int Short339() { return 339; }
int Short340() { return 340; }
int Short341() { return 341; }
int Short342() { return 342; }
int Short343() { return 343; }
int Short344() { return 344; }
int Short345() { return 345; }
int Short346() { return 346; }
int Short347() { return 347; }
int Short348() { return 348; }
int Short349() { return 349; }
int Short350() { return 350; }
int Short351() { return 351; }
int Short352() { return 352; }
int Short353() { return 353; }
int Short354() { return 354; }
int Short355() { return 355; }
int Short356() { return 356; }
int Short357() { return 357; }
int Short358() { return 358; }
int Short359() { return 359; }
int Short360() { return 360; }
int Short361() { return 361; }
int Short362() { return 362; }
int Short363() { return 363; }
int Short364() { return 364; }
int Short365() { return 365; }
int Short366() { return 366; }
int Short367() { return 367; }
int Short368() { return 368; }
int Short369() { return 369; }
int Short370() { return 370; }
int Short371() { return 371; }
int Short372() { return 372; }
int Short373() { return 373; }
int Short374() { return 374; }
int Short375() { return 375; }
int Short376() { return 376; }
int Short377() { return 377; }
int Short378() { return 378; }
int Short379() { return 379; }
int Short380() { return 380; }
int Short381() { return 381; }
int Short382() { return 382; }
int Short383() { return 383; }
int Short384() { return 384; }
int Short385() { return 385; }
int Short386() { return 386; }
int Short387() { return 387; }
int Short388() { return 388; }
int Short389() { return 389; }
int Short390() { return 390; }
int Short391() { return 391; }
int Short392() { return 392; }
int Short393() { return 393; }
int Short394() { return 394; }
int Short395() { return 395; }
int Short396() { return 396; }
int Short397() { return 397; }
int Short398() { return 398; }
int Short399() { return 399; }
int Short400() { return 400; }
int Short401() { return 401; }
int Short402() { return 402; }
int Short403() { return 403; }
int Short404() { return 404; }
int Short405() { return 405; }
int Short406() { return 406; }
int Short407() { return 407; }
int Short408() { return 408; }
int Short409() { return 409; }
int Short410() { return 410; }
int Short411() { return 411; }
int Short412() { return 412; }
int Short413() { return 413; }
int Short414() { return 414; }
int Short415() { return 415; }
int Short416() { return 416; }
int Short417() { return 417; }
int Short418() { return 418; }
int Short419() { return 419; }
int Short420() { return 420; }
int Short421() { return 421; }
int Short422() { return 422; }
int Short423() { return 423; }
int Short424() { return 424; }
int Short425() { return 425; }
int Short426() { return 426; }
int Short427() { return 427; }
int Short428() { return 428; }
int Short429() { return 429; }
int Short430() { return 430; }
int Short431() { return 431; }
int Short432() { return 432; }
int Short433() { return 433; }
int Short434() { return 434; }
int Short435() { return 435; }
int Short436() { return 436; }
int Short437() { return 437; }
int Short438() { return 438; }
int Short439() { return 439; }
int Short440() { return 440; }
int Short441() { return 441; }
int Short442() { return 442; }
int Short443() { return 443; }
int Short444() { return 444; }
int Short445() { return 445; }
int Short446() { return 446; }
int Short447() { return 447; }
int Short448() { return 448; }
int Short449() { return 449; }
int Short450() { return 450; }
int Short451() { return 451; }
int Short452() { return 452; }
int Short453() { return 453; }
int Short454() { return 454; }
int Short455() { return 455; }
int Short456() { return 456; }
int Short457() { return 457; }
int Short458() { return 458; }
int Short459() { return 459; }
int Short460() { return 460; }
int Short461() { return 461; }
int Short462() { return 462; }
int Short463() { return 463; }
int Short464() { return 464; }
int Short465() { return 465; }
int Short466() { return 466; }
int Short467() { return 467; }
int Short468() { return 468; }
int Short469() { return 469; }
int Short470() { return 470; }
int Short471() { return 471; }
int Short472() { return 472; }
int Short473() { return 473; }
int Short474() { return 474; }
int Short475() { return 475; }
int Short476() { return 476; }
int Short477() { return 477; }
int Short478() { return 478; }
int Short479() { return 479; }
int Short480() { return 480; }
int Short481() { return 481; }
int Short482() { return 482; }
int Short483() { return 483; }
int Short484() { return 484; }
int Short485() { return 485; }
int Short486() { return 486; }
int Short487() { return 487; }
int Short488() { return 488; }
int Short489() { return 489; }
int Short490() { return 490; }
int Short491() { return 491; }
int Short492() { return 492; }
int Short493() { return 493; }
int Short494() { return 494; }
int Short495() { return 495; }
int Short496() { return 496; }
int Short497() { return 497; }
int Short498() { return 498; }
int Short499() { return 499; }
int Short500() { return 500; }
int Short501() { return 501; }
int Short502() { return 502; }
int Short503() { return 503; }
int Short504() { return 504; }
int Short505() { return 505; }
int Short506() { return 506; }
int Short507() { return 507; }
int Short508() { return 508; }
int Short509() { return 509; }
int Short510() { return 510; }
int Short511() { return 511; }
int Short512() { return 512; }
int Short513() { return 513; }
int Short514() { return 514; }
int Short515() { return 515; }
int Short516() { return 516; }
int Short517() { return 517; }
int Short518() { return 518; }
int Short519() { return 519; }
int Short520() { return 520; }
int Short521() { return 521; }
int Short522() { return 522; }
int Short523() { return 523; }
int Short524() { return 524; }
int Short525() { return 525; }
int Short526() { return 526; }
int Short527() { return 527; }
int Short528() { return 528; }
int Short529() { return 529; }
int Short530() { return 530; }
int Short531() { return 531; }
int Short532() { return 532; }
int Short533() { return 533; }
int Short534() { return 534; }
int Short535() { return 535; }
int Short536() { return 536; }
int Short537() { return 537; }
int Short538() { return 538; }
int Short539() { return 539; }
int Short540() { return 540; }
int Short541() { return 541; }
int Short542() { return 542; }
int Short543() { return 543; }
int Short544() { return 544; }
int Short545() { return 545; }
int Short546() { return 546; }
int Short547() { return 547; }
int Short548() { return 548; }
int Short549() { return 549; }
int Short550() { return 550; }
int Short551() { return 551; }
int Short552() { return 552; }
int Short553() { return 553; }
int Short554() { return 554; }
int Short555() { return 555; }
int Short556() { return 556; }
int Short557() { return 557; }
int Short558() { return 558; }
int Short559() { return 559; }
int Short560() { return 560; }
int Short561() { return 561; }
int Short562() { return 562; }
int Short563() { return 563; }
int Short564() { return 564; }
int Short565() { return 565; }
int Short566() { return 566; }
int Short567() { return 567; }
int Short568() { return 568; }
int Short569() { return 569; }
int Short570() { return 570; }
int Short571() { return 571; }
int Short572() { return 572; }
int Short573() { return 573; }
int Short574() { return 574; }
int Short575() { return 575; }
int Short576() { return 576; }
int Short577() { return 577; }
int Short578() { return 578; }
int Short579() { return 579; }
int Short580() { return 580; }
int Short581() { return 581; }
int Short582() { return 582; }
int Short583() { return 583; }
int Short584() { return 584; }
int Short585() { return 585; }
int Short586() { return 586; }
int Short587() { return 587; }
int Short588() { return 588; }
int Short589() { return 589; }
int Short590() { return 590; }
int Short591() { return 591; }
int Short592() { return 592; }
int Short593() { return 593; }
int Short594() { return 594; }
int Short595() { return 595; }
int Short596() { return 596; }
int Short597() { return 597; }
int Short598() { return 598; }
int Short599() { return 599; }
int Short600() { return 600; }
int Short601() { return 601; }
int Short602() { return 602; }
int Short603() { return 603; }
int Short604() { return 604; }
int Short605() { return 605; }
int Short606() { return 606; }
int Short607() { return 607; }
int Short608() { return 608; }
int Short609() { return 609; }
int Short610() { return 610; }
int Short611() { return 611; }
int Short612() { return 612; }
int Short613() { return 613; }
int Short614() { return 614; }
int Short615() { return 615; }
int Short616() { return 616; }
int Short617() { return 617; }
int Short618() { return 618; }
int Short619() { return 619; }
int Short620() { return 620; }
int Short621() { return 621; }
int Short622() { return 622; }
int Short623() { return 623; }
int Short624() { return 624; }
int Short625() { return 625; }
int Short626() { return 626; }
int Short627() { return 627; }
int Short628() { return 628; }
int Short629() { return 629; }
int Short630() { return 630; }
int Short631() { return 631; }
int Short632() { return 632; }
int Short633() { return 633; }
int Short634() { return 634; }
int Short635() { return 635; }
int Short636() { return 636; }
int Short637() { return 637; }
int Short638() { return 638; }
// Numbering starts at 0, so ending at 639 makes 640 functions. They do not reach 700 lines by
// themselves: 640 + 86 for Long = 726 lines of code, so shortening Long to a few lines would bring
// the file under its limit too. Taking out more than about 25 of these functions would have the
// same effect.
int Short639() { return 639; }
