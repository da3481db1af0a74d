      *> ConverseBlock: the block of CONVERSE. The program sets the
      *> panel, where to start and how to take input; the converse
      *> returns the key that ended it, where the cursor goes next and
      *> the field left last.
      *>     MOVE "ORDERS" TO KIV-CNV-PANEL
      *>     SET KIV-CONVERSE TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-CONVERSE-BLOCK
      *> KIV-CNV-ACCEPT "n" shows the panel and takes no input; a
      *> space or LOW-VALUE takes input when the panel has exit keys.
      *> Rows and columns are cells from the panel's corner.
       01  KIV-CONVERSE-BLOCK.
           05  KIV-CNV-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CNV-LENGTHS.
               10  KIV-CNV-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 6.
               10  KIV-CNV-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 40.
               10  KIV-CNV-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 106.
           05  KIV-CNV-NUMBERS.
      *> The key or event that ended the converse (-1 a time-out,
      *> -4 a field left that returns to the program).
               10  KIV-CNV-KEY         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-FIELD-ID
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-FIELD-NUMBER
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-TAB-POSITION
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LAST-FIELD-ID
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LAST-FIELD-NUMBER
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LAST-TAB-POSITION
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LAST-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-COMMAND-VALUE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-OPTIONS     PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-ROW  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-CURSOR-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-POINT-ROW   PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-POINT-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-POSITION-MODE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-FIRST-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LEFT-FIRST-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-TEXT-OFFSET PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-LEFT-TEXT-OFFSET
                                       PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CNV-LETTERS.
               10  KIV-CNV-PANEL       PIC X(8)  VALUE SPACES.
               10  KIV-CNV-CURSOR-FIELD-NAME
                                       PIC X(30) VALUE SPACES.
               10  KIV-CNV-LAST-FIELD-NAME
                                       PIC X(30) VALUE SPACES.
               10  KIV-CNV-CONTROL-DATA
                                       PIC X(30) VALUE SPACES.
               10  KIV-CNV-SWITCH      PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-SIZE-EVENT  PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-POINTER     PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-TRACKING    PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-ACCEPT      PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-EDIT-MODE   PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-MODIFIED    PIC X     VALUE LOW-VALUE.
               10  KIV-CNV-TIMEOUT     PIC X     VALUE LOW-VALUE.
