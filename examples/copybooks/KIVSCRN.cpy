      *> ScreenCommandDescriptor: the block of HOST-SCREEN-COMMAND
      *> (dm6local only; kiv answers 0 and does nothing). Each item is
      *> the address of one of the program's own areas; a NULL address
      *> leaves that area out:
      *>     SET KIV-SCR-COMMAND-AREA TO ADDRESS OF WS-COMMAND
      *>     SET KIV-SCR-SCREEN-NAME-AREA TO ADDRESS OF WS-SCREEN
      *>     SET KIV-HOST-SCREEN-COMMAND TO TRUE
      *>     CALL "dm6local" USING KIV-CODE-BLOCK KIV-SCREEN-DESCRIPTOR
      *> No result is stored: a failure writes "FUN" (not a command),
      *> "PAR" (an area needed is absent), "FIL" (the library cannot be
      *> opened), "PAN" (the panel cannot be loaded) or "SYS" (a request
      *> failed, or 48 levels are saved already) over the command.
      *> Each area must be at least as long as stated beside it; the
      *> interpreter reads and writes no more. The areas must stay where
      *> they are while a command runs.
       01  KIV-SCREEN-DESCRIPTOR.
      *> PIC X(3): "beg" "end" "sav" "res" "cls" "clp" "vi" "bee", or
      *> "co" (show and converse) / "pr" (show) and a mode letter.
           05  KIV-SCR-COMMAND-AREA    USAGE POINTER VALUE NULL.
      *> PIC X(4): the panel name's first four characters.
           05  KIV-SCR-SCREEN-NAME-AREA
                                       USAGE POINTER VALUE NULL.
      *> The panel's data record.
           05  KIV-SCR-DATA-AREA       USAGE POINTER VALUE NULL.
      *> One colour byte per field of the panel (per area position).
           05  KIV-SCR-ATTRIBUTES-AREA USAGE POINTER VALUE NULL.
      *> One input-state letter per field of the panel (per area
      *> position, as the state area of BIND-STATE-AREA).
           05  KIV-SCR-TYPES-AREA      USAGE POINTER VALUE NULL.
      *> PIC S9(4) COMP-5 each: the cursor field's number in the
      *> panel's field order (in and out), the start cell.
           05  KIV-SCR-CURSOR-FIELD-AREA
                                       USAGE POINTER VALUE NULL.
           05  KIV-SCR-CURSOR-POSITION-AREA
                                       USAGE POINTER VALUE NULL.
      *> Two PIC S9(4) COMP-5: row, column.
           05  KIV-SCR-WINDOW-POSITION-AREA
                                       USAGE POINTER VALUE NULL.
      *> KIV-HOST-KEY-LIST (KIVHKEY); a first key 0: no input.
           05  KIV-SCR-EXIT-KEYS-AREA  USAGE POINTER VALUE NULL.
      *> PIC S9(4) COMP-5 (out): the key that ended the converse.
           05  KIV-SCR-EXIT-KEY-AREA   USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(16) VALUE LOW-VALUES.
      *> PIC S9(4) COMP-5: the tab position (in and out).
           05  KIV-SCR-TAB-INDEX-AREA  USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> PIC X(80): the library's file name, ended by LOW-VALUE.
           05  KIV-SCR-LIBRARY-NAME-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> KIV-SCREEN-WINDOW-INFO, 106 bytes (out).
           05  KIV-SCR-WINDOW-INFO-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> KIV-SCREEN-CURSOR-INFO, 10 words (out).
           05  KIV-SCR-CURSOR-INFO-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> Any address: asks for the cursor field's bookkeeping.
           05  KIV-SCR-CURSOR-FLAG-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> The cursor field's value, as long as the field's data.
           05  KIV-SCR-FIELD-DATA-AREA USAGE POINTER VALUE NULL.
      *> KIV-SCREEN-MESSAGE, 87 bytes.
           05  KIV-SCR-MESSAGE-AREA    USAGE POINTER VALUE NULL.
      *> KIV-SCREEN-REPEAT-ENTRY OCCURS as many times as the
      *> KIV-SCR-REPEAT-COUNT-AREA item says (without it, 20).
           05  KIV-SCR-REPEAT-GROUPS-AREA
                                       USAGE POINTER VALUE NULL.
      *> PIC S9(4) COMP-5: how many entries the table above holds.
           05  KIV-SCR-REPEAT-COUNT-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(72) VALUE LOW-VALUES.
      *> PIC X(14): a byte, then a caption of 13 characters.
           05  KIV-SCR-VALUE-TEXT-AREA USAGE POINTER VALUE NULL.
      *> KIV-HOST-KEY-LIST (KIVHKEY): keys that skip the input checks.
           05  KIV-SCR-SECOND-KEYS-AREA
                                       USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(8) VALUE LOW-VALUES.
      *> PIC X: "I" shows a "pr" panel without a window of its own.
           05  KIV-SCR-INPUT-MODE-AREA USAGE POINTER VALUE NULL.
           05  FILLER                  PIC X(16) VALUE LOW-VALUES.
      *> Two PIC S9(4) COMP-5: rows, columns of a new window's area.
           05  KIV-SCR-VIRTUAL-SIZE-AREA
                                       USAGE POINTER VALUE NULL.
      *> The panel's control-value area.
           05  KIV-SCR-CONTROL-AREA    USAGE POINTER VALUE NULL.
      *> KIV-SCREEN-SCROLL-RECORD, 48 bytes.
           05  KIV-SCR-SCROLL-RECORD-AREA
                                       USAGE POINTER VALUE NULL.
      *> PIC X(6) (out): bytes 3-6 get four letters of the panel.
           05  KIV-SCR-OUT-NAME-AREA   USAGE POINTER VALUE NULL.
      *> One repeat group's entry: byte offsets of its rows (in and out).
       01  KIV-SCREEN-REPEAT-ENTRY.
           05  KIV-SRE-FIRST-OFFSET    PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(2) VALUE LOW-VALUES.
      *> In: 1000 asks for the row count from KIV-SRE-ROWS-LENGTH.
           05  KIV-SRE-LEFT-OFFSET     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SRE-CURRENT-MARK    PIC X VALUE LOW-VALUE.
           05  FILLER                  PIC X VALUE LOW-VALUE.
           05  KIV-SRE-FIRST-FIELD     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SRE-LAST-FIELD      PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SRE-VISIBLE-ROWS    PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(2) VALUE LOW-VALUES.
           05  KIV-SRE-ROWS-LENGTH     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SRE-ROW-LENGTH      PIC S9(4) COMP-5 VALUE 0.
      *> The message shown before the converse: a number in the
      *> message library msgs.DM6 (0: none), or -1 and -1 and a text.
       01  KIV-SCREEN-MESSAGE.
           05  KIV-SMS-NUMBER          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SMS-SECOND-NUMBER   PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(3) VALUE LOW-VALUES.
           05  KIV-SMS-TEXT            PIC X(80) VALUE SPACES.
      *> The panel as the interpreter describes it (out).
       01  KIV-SCREEN-WINDOW-INFO.
           05  KIV-SWI-KIND            PIC X.
           05  KIV-SWI-FIRST-ROW       PIC S9(4) COMP-5.
           05  KIV-SWI-LAST-ROW        PIC S9(4) COMP-5.
           05  KIV-SWI-FIRST-COLUMN    PIC S9(4) COMP-5.
           05  KIV-SWI-LAST-COLUMN     PIC S9(4) COMP-5.
           05  FILLER                  PIC X.
           05  KIV-SWI-LETTERS         PIC X(9).
           05  KIV-SWI-CURSOR-KEYS     PIC S9(4) COMP-5 OCCURS 16.
           05  FILLER                  PIC X(14).
           05  KIV-SWI-WORDS           PIC S9(4) COMP-5 OCCURS 20.
           05  KIV-SWI-MENU-MARK       PIC X.
      *> The cursor field after the converse (out).
       01  KIV-SCREEN-CURSOR-INFO.
           05  KIV-SCI-LAST-FIELD      PIC S9(4) COMP-5.
           05  KIV-SCI-LAST-TAB        PIC S9(4) COMP-5.
           05  KIV-SCI-ROW             PIC S9(4) COMP-5.
           05  KIV-SCI-COLUMN          PIC S9(4) COMP-5.
           05  KIV-SCI-WIDTH           PIC S9(4) COMP-5.
           05  KIV-SCI-DATA-LENGTH     PIC S9(4) COMP-5.
           05  KIV-SCI-DATA-CLASS      PIC S9(4) COMP-5.
           05  KIV-SCI-INPUT-STATE     PIC S9(4) COMP-5.
           05  FILLER                  PIC X(2).
           05  KIV-SCI-DATA-OFFSET     PIC S9(4) COMP-5.
      *> Rows of a repeat group kept in two buffers of the program.
       01  KIV-SCREEN-SCROLL-RECORD.
           05  KIV-SSR-GROUP-ID        PIC S9(4) COMP-5 VALUE 0.
           05  KIV-SSR-POSITION-MODE   PIC X VALUE LOW-VALUE.
           05  KIV-SSR-MARK            PIC X VALUE LOW-VALUE.
           05  KIV-SSR-TOTAL-ROWS      USAGE BINARY-LONG VALUE 0.
           05  KIV-SSR-VISIBLE-OFFSET  USAGE BINARY-LONG VALUE 0.
           05  KIV-SSR-SIDE-OFFSET     USAGE BINARY-LONG VALUE 0.
           05  KIV-SSR-FIRST-BUFFER    USAGE POINTER VALUE NULL.
           05  KIV-SSR-FIRST-LENGTH    USAGE BINARY-LONG VALUE 0.
           05  FILLER                  PIC X(4) VALUE LOW-VALUES.
           05  KIV-SSR-SECOND-BUFFER   USAGE POINTER VALUE NULL.
           05  KIV-SSR-SECOND-LENGTH   USAGE BINARY-LONG VALUE 0.
           05  FILLER                  PIC X(4) VALUE LOW-VALUES.
