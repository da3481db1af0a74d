      *> HostControlBlock: the block of CONTROL-HOST-SCREEN, 26 bytes.
      *> dm6local: 1 opens a window for the panel named (its answer is
      *> the result), 4 sets the pointer position, 5 moves repeat-group
      *> rows, 6 clears a pending event; 2, 3, 7 and 8 do nothing
      *> without a display. kiv answers 0 and does nothing.
       01  KIV-HOST-CONTROL-BLOCK.
           05  KIV-HCB-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-LENGTH          PIC S9(4) COMP-5 VALUE 26.
           05  KIV-HCB-SUB-FUNCTION    PIC S9(4) COMP-5 VALUE 0.
               88  KIV-HCB-OPEN-WINDOW VALUE 1.
               88  KIV-HCB-CREATE-WINDOW
                                       VALUE 2.
               88  KIV-HCB-PLACE-WINDOW
                                       VALUE 3.
               88  KIV-HCB-SET-POINTER VALUE 4.
               88  KIV-HCB-MOVE-ROWS   VALUE 5.
               88  KIV-HCB-CLEAR-EVENT VALUE 6.
               88  KIV-HCB-DRAIN-MESSAGES
                                       VALUE 7.
               88  KIV-HCB-INIT        VALUE 8.
           05  KIV-HCB-WINDOW-NAME     PIC X(8) VALUE SPACES.
           05  KIV-HCB-POSITION-FLAG   PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-COLUMN4         PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-ROW4            PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-WINDOW-MODE     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-POINTER-Y       PIC S9(4) COMP-5 VALUE 0.
           05  KIV-HCB-POINTER-X       PIC S9(4) COMP-5 VALUE 0.
