#pragma once
// Numbers of the program's string table (vexo.rc). The resource script includes this header
// as the code does, so it holds nothing but #define lines; the texts stand in vexo.rc.

// The product's name: the caption of the message boxes and the section of the files.
#define IDS_CAPTION 1000  // "Vexo"

// Block keywords and the fixed first and last line of a listing.
#define IDS_WIEDERHOLE 2047     // "Wiederhole"
#define IDS_BIS 2048            // "Bis"
#define IDS_WENN 2049           // "Wenn"
#define IDS_SONST 2050          // "Sonst"
#define IDS_ENDE 2051           // "Ende"
#define IDS_DANN 2052           // "Dann"
#define IDS_ENDEWENN 2053       // "EndeWenn"
#define IDS_PROGRAMM 2054       // "PROGRAMM"
#define IDS_PROGRAMM_ENDE 2055  // "ENDE."

// Messages of the program's own (3300 to 3399).
// A program file that is not loaded or not saved: the file name, then the reason.
#define IDS_FILE_NOT_REGULAR 3300
#define IDS_FILE_TOO_LARGE 3301
#define IDS_FILE_NO_MEMORY 3302
#define IDS_FILE_NOT_SAVED 3303
// Why a write failed.
#define IDS_WRITE_NO_PERMISSION 3304
#define IDS_WRITE_DISK_FULL 3305
#define IDS_WRITE_QUOTA 3306
#define IDS_WRITE_READ_ONLY 3307
#define IDS_WRITE_NO_FOLDER 3308
#define IDS_WRITE_NOT_REGULAR 3309
#define IDS_WRITE_NAME_TOO_LONG 3310
#define IDS_WRITE_TOO_LARGE 3311
#define IDS_WRITE_IO 3312
#define IDS_WRITE_OTHER 3313  // with the error number
// The I/O card's ports cannot be opened: the reason.
#define IDS_CARD_NOT_OPENED 3320
// Block errors that end a run.
#define IDS_LOOP_TOO_DEEP 3330
#define IDS_IF_TOO_DEEP 3331
#define IDS_BIS_WITHOUT_LOOP 3332
// What was kept at the last end: the changed program, the file whose saving was cut off.
#define IDS_RECOVER_CHANGED 3340
#define IDS_RECOVER_INTERRUPTED 3341
// The running instance's answers to a later start, and that start's own message.
#define IDS_INSTANCE_NO_CLASS_VIEW 3345
#define IDS_INSTANCE_UNKNOWN_REQUEST 3346
#define IDS_INSTANCE_CANNOT_OPEN 3347
#define IDS_INSTANCE_NO_ANSWER 3348
// The command line: what is wrong with it, and the text of --help in four paragraphs.
#define IDS_ARG_SCREENSHOT_NEEDS 3350
#define IDS_ARG_PDF_NEEDS 3351
#define IDS_ARG_UNKNOWN 3352  // with the option
#define IDS_ARG_EMPTY_NAME 3353
#define IDS_ARG_ONE_PROGRAM 3354
#define IDS_ARG_SCREENSHOT_NO_PROGRAM 3355
#define IDS_USAGE_CALL 3356
#define IDS_USAGE_PURPOSE 3357
#define IDS_USAGE_OPTIONS 3358
#define IDS_USAGE_RUNNING 3359
