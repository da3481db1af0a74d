      *> The services of the display as a COBOL program meets them, in
      *> kiv (on the window system, with an input script) and in
      *> dm6local (fixed answers): a menu command ends a converse as
      *> MENU-EVENT with the item's id, a message box is answered by
      *> the script and, with no answer left, closed; text goes to the
      *> clipboard and comes back; RUN-PROGRAM starts a program with
      *> its arguments and no shell between.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DISPLAY-SERVICES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.
       COPY KIVMENU.
       COPY KIVSERV.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-COMMAND-WANTED           PIC S9(4) COMP-5 VALUE 0.
       01  WS-EXIT-KEYS.
           05  WS-EXIT-ENTER           PIC S9(4) COMP-5 VALUE 13.
           05  WS-EXIT-F1              PIC S9(4) COMP-5 VALUE 315.
       01  WS-FILE-STATUS              PIC X(8).
       01  WS-FILE-INFO.
           05  FILLER                  PIC X(16).
       01  WS-TRIES                    PIC 9(4).
       01  WS-FOUND                    PIC 9.
       01  WS-FILE-NAME                PIC X(40).
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM RUN-ONE
           MOVE 2 TO WS-WHICH
           PERFORM RUN-ONE
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "menus, boxes, clipboard and programs answered"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       RUN-ONE.
           IF WS-WHICH = 1
               MOVE "kiv" TO WS-ENTRY
           ELSE
               MOVE "dm6local" TO WS-ENTRY
           END-IF
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           MOVE 4 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE WS-EXIT-KEYS TO KIV-PAN-TEXTS(1:4)
           PERFORM SET-PANEL

           PERFORM MENU-COMMAND
           PERFORM MESSAGE-BOXES
           PERFORM CLIPBOARD-ROUND-TRIP
           PERFORM RUN-A-PROGRAM
           PERFORM END-SESSION.

      *> A menu bar "File" with "Open" (id 10) and "Save" (id 11, F5)
      *> under it; the script opens it with Alt+F and takes Open by its
      *> key letter, then presses F5, which is no exit key of the panel.
       MENU-COMMAND.
           INITIALIZE KIV-MENU-BLOCK ALL TO VALUE
           MOVE "MAINMENU" TO KIV-MNU-NAME
           MOVE 3 TO KIV-MNU-ITEM-COUNT
           MOVE 1 TO KIV-MNU-ITEM-ID(1)
           MOVE "s" TO KIV-MNU-ITEM-TYPE(1)
           MOVE "~File" TO KIV-MNU-ITEM-LABEL(1)
           MOVE 10 TO KIV-MNU-ITEM-ID(2)
           MOVE 1 TO KIV-MNU-ITEM-PARENT(2)
           MOVE "~Open" TO KIV-MNU-ITEM-LABEL(2)
           MOVE 11 TO KIV-MNU-ITEM-ID(3)
           MOVE 1 TO KIV-MNU-ITEM-PARENT(3)
           MOVE 319 TO KIV-MNU-ITEM-KEY(3)
           MOVE "~Save" TO KIV-MNU-ITEM-LABEL(3)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-MENU-BLOCK
           SET KIV-SET-MENU TO TRUE
           MOVE "SET-MENU" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE 10 TO WS-COMMAND-WANTED
           PERFORM MENU-CONVERSE
           MOVE 11 TO WS-COMMAND-WANTED
           PERFORM MENU-CONVERSE.

      *> A converse that the next menu command ends (kiv); without a
      *> display no input comes: TIMEOUT-EVENT.
       MENU-CONVERSE.
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           MOVE "ORDERS" TO KIV-CNV-PANEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-CONVERSE TO TRUE
           MOVE "CONVERSE with a menu" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "key after the menu command" TO WS-LABEL
           MOVE -6 TO WS-WANT
           PERFORM EXPECT-KEY
           IF WS-WHICH = 1
               MOVE KIV-CNV-COMMAND-VALUE TO WS-GOT
               MOVE WS-COMMAND-WANTED TO WS-WANT
               MOVE "the command's id" TO WS-LABEL
               PERFORM CHECK-VALUE
           END-IF.

      *> A question answered Yes by the script, then one that nobody
      *> answers, which is closed: No.
       MESSAGE-BOXES.
           INITIALIZE KIV-MESSAGE-BOX-BLOCK ALL TO VALUE
           MOVE "q" TO KIV-MSG-ICON
           MOVE "y" TO KIV-MSG-BUTTONS
           MOVE "Orders" TO KIV-MSG-TITLE
           MOVE 1 TO KIV-MSG-LINE-COUNT
           MOVE "Save the order?" TO KIV-MSG-LINE(1)
           MOVE "?" TO KIV-MSG-ANSWER
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-MESSAGE-BOX-BLOCK
           SET KIV-MESSAGE-BOX TO TRUE
           MOVE "MESSAGE-BOX answered" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-MSG-ANSWER TO WS-TEXT-GOT
           IF WS-WHICH = 1
               MOVE "y" TO WS-TEXT-WANT
           ELSE
               MOVE "?" TO WS-TEXT-WANT
           END-IF
           PERFORM CHECK-TEXT
           MOVE "?" TO KIV-MSG-ANSWER
           MOVE "MESSAGE-BOX closed" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-MSG-ANSWER TO WS-TEXT-GOT
           IF WS-WHICH = 1
               MOVE "n" TO WS-TEXT-WANT
           ELSE
               MOVE "?" TO WS-TEXT-WANT
           END-IF
           PERFORM CHECK-TEXT.

       CLIPBOARD-ROUND-TRIP.
           INITIALIZE KIV-CLIPBOARD-BLOCK ALL TO VALUE
           MOVE "copied from COBOL" TO KIV-CLP-TEXT
           MOVE 17 TO KIV-CLP-TEXT-LENGTH
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CLIPBOARD-BLOCK
           SET KIV-PUT-CLIPBOARD TO TRUE
           MOVE "PUT-CLIPBOARD" TO WS-LABEL
           PERFORM CALL-RUNTIME
           PERFORM EXPECT-0-IN-KIV
           MOVE SPACES TO KIV-CLP-TEXT
           MOVE 500 TO KIV-CLP-TEXT-LENGTH
           SET KIV-GET-CLIPBOARD TO TRUE
           MOVE "GET-CLIPBOARD" TO WS-LABEL
           PERFORM CALL-RUNTIME
           PERFORM EXPECT-0-IN-KIV
           IF WS-WHICH = 1
               MOVE KIV-CLP-TEXT-LENGTH TO WS-GOT
               MOVE 17 TO WS-WANT
               MOVE "length taken from the clipboard" TO WS-LABEL
               PERFORM CHECK-VALUE
               MOVE KIV-CLP-TEXT TO WS-TEXT-GOT
               MOVE "copied from COBOL" TO WS-TEXT-WANT
               PERFORM CHECK-TEXT
           END-IF.

      *> kiv answers 0, dm6local has no clipboard: 1.
       EXPECT-0-IN-KIV.
           MOVE CALL-RESULT TO WS-GOT
           IF WS-WHICH = 1
               MOVE 0 TO WS-WANT
           ELSE
               MOVE 1 TO WS-WANT
           END-IF
           PERFORM CHECK-VALUE.

      *> touch with a quoted name and a name a shell would split: both
      *> files appear as named (kiv), none without a display.
       RUN-A-PROGRAM.
           INITIALIZE KIV-TEXT-BLOCK
           MOVE 'touch "one file" two;three' TO KIV-TEXT
           MOVE 40 TO KIV-TEXT-LENGTH
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-TEXT-BLOCK
           SET KIV-RUN-PROGRAM TO TRUE
           MOVE "RUN-PROGRAM" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "one file" TO WS-FILE-NAME
           PERFORM WAIT-FOR-FILE
           MOVE "two;three" TO WS-FILE-NAME
           PERFORM WAIT-FOR-FILE
           CALL "CBL_DELETE_FILE" USING "one file"
           CALL "CBL_DELETE_FILE" USING "two;three"
           MOVE 0 TO RETURN-CODE
           MOVE ALL "x" TO KIV-TEXT
           MOVE 140 TO KIV-TEXT-LENGTH
           MOVE "RUN-PROGRAM of 140 characters" TO WS-LABEL
           PERFORM CALL-RUNTIME
           MOVE CALL-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE.

      *> The program runs beside this one: up to 10 seconds for it.
       WAIT-FOR-FILE.
           MOVE 0 TO WS-FOUND
           PERFORM VARYING WS-TRIES FROM 1 BY 1
                   UNTIL WS-TRIES > 1000 OR WS-FOUND = 1
               CALL "CBL_CHECK_FILE_EXIST" USING WS-FILE-NAME
                   WS-FILE-INFO
               IF RETURN-CODE = 0
                   MOVE 1 TO WS-FOUND
               ELSE
                   IF WS-WHICH = 2
                       MOVE 1001 TO WS-TRIES
                   ELSE
                       CALL "CBL_GC_NANOSLEEP" USING 10000000
                   END-IF
               END-IF
           END-PERFORM
           MOVE 0 TO RETURN-CODE
           MOVE WS-FOUND TO WS-GOT
           IF WS-WHICH = 1
               MOVE 1 TO WS-WANT
           ELSE
               MOVE 0 TO WS-WANT
           END-IF
           MOVE SPACES TO WS-LABEL
           STRING "file made: " WS-FILE-NAME DELIMITED BY SIZE
               INTO WS-LABEL
           PERFORM CHECK-VALUE.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="MAINWIN"==
           ==:PANEL:== BY =="ORDERS"== ==:COLUMNS:== BY ==40==
           ==:ROWS:== BY ==10==.
       COPY TESTCALL.
       COPY TESTCHK.
