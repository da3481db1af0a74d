      *> Blocks of the services of the display: MESSAGE-BOX, the
      *> clipboard, FILE-DIALOG, SET-MOUSE-POINTER, SET-OUTSIDE-PARENT,
      *> the custom-control requests and DRAW-PANEL. FONT-DIALOG takes
      *> KIV-FONT-BLOCK and COLOUR-DIALOG KIV-COLOUR-BLOCK (a colour
      *> whose kind is "?" receives the chosen one); RUN-PROGRAM takes
      *> KIV-TEXT-BLOCK with the whole command line, the program first
      *> (found along PATH, started without a shell; 127 characters).
      *> DM6LOCAL shows nothing: MESSAGE-BOX and the dialogs answer 0
      *> and leave the blocks, the clipboard answers 1.
      *>
      *> MESSAGE-BOX: a title and up to 10 lines.
      *>     MOVE "i" TO KIV-MSG-ICON
      *>     MOVE "Orders" TO KIV-MSG-TITLE
      *>     MOVE 1 TO KIV-MSG-LINE-COUNT
      *>     MOVE "The order is saved." TO KIV-MSG-LINE(1)
      *>     SET KIV-MESSAGE-BOX TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-MESSAGE-BOX-BLOCK
      *> The button that was pressed comes back in KIV-MSG-ANSWER.
       01  KIV-MESSAGE-BOX-BLOCK.
           05  KIV-MSG-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-MSG-LENGTHS.
               10  KIV-MSG-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 12.
               10  KIV-MSG-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-MSG-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 4.
               10  KIV-MSG-TEXTS-SIZE  PIC S9(4) COMP-5 VALUE 660.
               10  KIV-MSG-TITLE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 60.
               10  KIV-MSG-LINE-LENGTH PIC S9(4) COMP-5 VALUE 60.
           05  KIV-MSG-NUMBERS.
               10  KIV-MSG-LINE-COUNT  PIC S9(4) COMP-5 VALUE 0.
           05  KIV-MSG-LETTERS.
      *> "b" exclamation, "s" stop, "i" information, "q" question.
               10  KIV-MSG-ICON        PIC X VALUE SPACE.
      *> "y" Yes and No, "n" the same with No first, "r" Retry and
      *> Cancel, anything else OK; "y" in KIV-MSG-THIRD adds Cancel.
               10  KIV-MSG-BUTTONS     PIC X VALUE SPACE.
               10  KIV-MSG-THIRD       PIC X VALUE SPACE.
               10  KIV-MSG-ANSWER      PIC X VALUE SPACE.
                   88  KIV-MSG-ANSWER-OK      VALUE "o".
                   88  KIV-MSG-ANSWER-YES     VALUE "y".
                   88  KIV-MSG-ANSWER-NO      VALUE "n".
                   88  KIV-MSG-ANSWER-RETRY   VALUE "r".
                   88  KIV-MSG-ANSWER-CANCEL  VALUE "c".
           05  KIV-MSG-TEXTS.
               10  KIV-MSG-TITLE       PIC X(60) VALUE SPACES.
               10  KIV-MSG-LINE        PIC X(60) OCCURS 10
                                       VALUE SPACES.
      *> PUT-CLIPBOARD puts KIV-CLP-TEXT-LENGTH characters of the text
      *> on the clipboard; GET-CLIPBOARD takes at most that many and
      *> sets the length to what it took.
       01  KIV-CLIPBOARD-BLOCK.
           05  KIV-CLP-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CLP-LENGTHS.
               10  KIV-CLP-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 8.
               10  KIV-CLP-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CLP-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CLP-TEXT-LENGTH PIC S9(4) COMP-5 VALUE 500.
           05  KIV-CLP-TEXT            PIC X(500) VALUE SPACES.
      *> FILE-DIALOG: a pattern ("*.pan") in the name offers those
      *> files; the chosen file comes back in the name, blank-padded,
      *> and a cancelled dialog leaves the name LOW-VALUES.
       01  KIV-FILE-DIALOG-BLOCK.
           05  KIV-FDL-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-FDL-LENGTHS.
               10  KIV-FDL-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 8.
               10  KIV-FDL-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FDL-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-FDL-NAME-SIZE   PIC S9(4) COMP-5 VALUE 260.
           05  KIV-FDL-LETTERS.
      *> "n" titled New, "a" Save As, "t" the title in the second
      *> half of the name, else the window system's title.
               10  KIV-FDL-TITLE-LETTER
                                       PIC X VALUE SPACE.
      *> 1 the short path, 2 keep the current directory, 4 the name
      *> holds the file to start from.
               10  KIV-FDL-OPTIONS     USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
           05  KIV-FDL-NAME            PIC X(260) VALUE SPACES.
      *> SET-MOUSE-POINTER: the pointer shape 1-10, 0 the arrow, -1 the
      *> arrow unless a shape is set; the answer comes back in place.
       01  KIV-POINTER-BLOCK.
           05  KIV-PTR-NUMBER          PIC S9(4) COMP-5 VALUE 0.
      *> SET-OUTSIDE-PARENT: the handle of a window of the program's
      *> own (as KIV-WIN-HANDLE gives it); panel windows opened after it
      *> become its children. A handle of 0 keeps the windows inside
      *> it when they are closed. Nothing is stored in the block.
       01  KIV-OUTSIDE-PARENT-BLOCK.
           05  KIV-OUT-WINDOW-HANDLE   USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
      *> CUSTOM-CONTROL-REQUEST-2 and -3: the request goes whole to the
      *> custom control of the field, which answers in the result word.
       01  KIV-CUSTOM-CONTROL-BLOCK.
           05  KIV-CCR-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CCR-LENGTHS.
               10  KIV-CCR-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 8.
               10  KIV-CCR-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-CCR-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CCR-DATA-SIZE   PIC S9(4) COMP-5 VALUE 200.
           05  KIV-CCR-NUMBERS.
               10  KIV-CCR-FIELD-ID    PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CCR-DATA            PIC X(200) VALUE LOW-VALUES.
      *> DRAW-PANEL: the current panel drawn onto a device context.
      *> The block has no result word and nothing is stored in it.
       01  KIV-DRAW-PANEL-BLOCK.
           05  KIV-DRW-TARGET          USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
           05  KIV-DRW-REFERENCE       USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
           05  KIV-DRW-ALTERNATIVE     USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
           05  KIV-DRW-SPARE           PIC X(2) VALUE LOW-VALUES.
           05  KIV-DRW-OFFSET-FLAG     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-DRW-ROW-OFFSET      PIC S9(4) COMP-5 VALUE 0.
           05  KIV-DRW-COLUMN-OFFSET   PIC S9(4) COMP-5 VALUE 0.
