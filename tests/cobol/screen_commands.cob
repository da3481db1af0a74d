      *> Drives HOST-SCREEN-COMMAND through dm6local with a descriptor
      *> of the program's own areas: "beg" opens the library, "co"
      *> shows and converses the panel ORDR, "end" closes the session.
      *> The requests go to the sink, which does nothing; what the host
      *> sees are its areas, the command field and qsv.dbg. kiv has no
      *> interpreter: its command field stays as it was.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SCREEN-COMMANDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVSCRN.
       COPY KIVHKEY.
       COPY KIVHCTL.

       01  WS-COMMAND                  PIC X(3).
       01  WS-SCREEN                   PIC X(4) VALUE "ORDR".
       01  WS-LIBRARY                  PIC X(80).
       01  ORDER-DATA.
           05  ORDER-NOTE              PIC X(10) VALUE "note".
           05  ORDER-CUSTOMER          PIC X(20) VALUE "Smith".
       01  WS-TYPES                    PIC X(2) VALUE "ye".
       01  WS-CURSOR-FIELD             PIC S9(4) COMP-5 VALUE 2.
       01  WS-EXIT-KEY                 PIC S9(4) COMP-5 VALUE 99.
       01  WS-TAB-INDEX                PIC S9(4) COMP-5 VALUE 0.
       01  WS-WHICH                    PIC 9.
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE 2 TO WS-WHICH
           MOVE "dm6local" TO WS-ENTRY
           MOVE LOW-VALUES TO WS-LIBRARY
           MOVE "orders.pan" TO WS-LIBRARY(1:10)
           MOVE 13 TO KIV-HKL-KEY(1)
           MOVE 315 TO KIV-HKL-KEY(2)
           SET KIV-SCR-COMMAND-AREA TO ADDRESS OF WS-COMMAND
           SET KIV-SCR-SCREEN-NAME-AREA TO ADDRESS OF WS-SCREEN
           SET KIV-SCR-LIBRARY-NAME-AREA TO ADDRESS OF WS-LIBRARY
           SET KIV-SCR-DATA-AREA TO ADDRESS OF ORDER-DATA
           SET KIV-SCR-TYPES-AREA TO ADDRESS OF WS-TYPES
           SET KIV-SCR-CURSOR-FIELD-AREA TO ADDRESS OF WS-CURSOR-FIELD
           SET KIV-SCR-EXIT-KEY-AREA TO ADDRESS OF WS-EXIT-KEY
           SET KIV-SCR-EXIT-KEYS-AREA TO ADDRESS OF KIV-HOST-KEY-LIST
           SET KIV-SCR-TAB-INDEX-AREA TO ADDRESS OF WS-TAB-INDEX
           SET KIV-SCR-CURSOR-INFO-AREA
               TO ADDRESS OF KIV-SCREEN-CURSOR-INFO
           SET KIV-SCR-WINDOW-INFO-AREA
               TO ADDRESS OF KIV-SCREEN-WINDOW-INFO
           INITIALIZE KIV-SCREEN-CURSOR-INFO KIV-SCREEN-WINDOW-INFO

           MOVE "beg" TO WS-COMMAND
           PERFORM RUN-COMMAND
           MOVE "beg answered" TO WS-LABEL
           MOVE WS-COMMAND TO WS-TEXT-GOT
           MOVE "beg" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The panel is in this library's model: the interpreter reads it.
           PERFORM DEFINE-PANEL
           MOVE "co " TO WS-COMMAND
           PERFORM RUN-COMMAND
           MOVE "co answered" TO WS-LABEL
           MOVE WS-COMMAND TO WS-TEXT-GOT
           MOVE "co " TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
      *> Nothing answered the converse: no key, the cursor where it was.
           MOVE "exit key" TO WS-LABEL
           MOVE WS-EXIT-KEY TO WS-GOT
           MOVE 0 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "cursor field" TO WS-LABEL
           MOVE WS-CURSOR-FIELD TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "record kept" TO WS-LABEL
           MOVE ORDER-DATA TO WS-TEXT-GOT
           MOVE "note      Smith" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "window info kind" TO WS-LABEL
           MOVE KIV-SWI-KIND TO WS-TEXT-GOT
           MOVE "p" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "panel's last column" TO WS-LABEL
           MOVE KIV-SWI-LAST-COLUMN TO WS-GOT
           MOVE 59 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel's last row" TO WS-LABEL
           MOVE KIV-SWI-LAST-ROW TO WS-GOT
           MOVE 9 TO WS-WANT
           PERFORM CHECK-VALUE

           MOVE "zzz" TO WS-COMMAND
           PERFORM RUN-COMMAND
           MOVE "not a command" TO WS-LABEL
           MOVE WS-COMMAND TO WS-TEXT-GOT
           MOVE "FUN" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           MOVE "end" TO WS-COMMAND
           SET KIV-SCR-LIBRARY-NAME-AREA TO NULL
           PERFORM RUN-COMMAND
           MOVE "end answered" TO WS-LABEL
           MOVE WS-COMMAND TO WS-TEXT-GOT
           MOVE "end" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The control function answers through the result word: a window
      *> for a panel that is nowhere is refused.
           SET KIV-HCB-OPEN-WINDOW TO TRUE
           MOVE "NONE" TO KIV-HCB-WINDOW-NAME
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-HOST-CONTROL-BLOCK
           SET KIV-CONTROL-HOST-SCREEN TO TRUE
           PERFORM CALL-RUNTIME
           MOVE "window refused" TO WS-LABEL
           MOVE CALL-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

      *> kiv: the command field is not touched.
           MOVE 1 TO WS-WHICH
           MOVE "kiv" TO WS-ENTRY
           MOVE "zzz" TO WS-COMMAND
           PERFORM RUN-COMMAND
           MOVE "kiv has no interpreter" TO WS-LABEL
           MOVE WS-COMMAND TO WS-TEXT-GOT
           MOVE "zzz" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the screen story ran through dm6local"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       RUN-COMMAND.
           SET KIV-HOST-SCREEN-COMMAND TO TRUE
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK KIV-SCREEN-DESCRIPTOR
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK
                   KIV-SCREEN-DESCRIPTOR
           END-IF.

       DEFINE-PANEL.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 60 TO KIV-PAN-WIDTH
           MOVE 10 TO KIV-PAN-HEIGHT
           MOVE "ORDR" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 1 TO KIV-FLD-ROW
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 10 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "NOTE" TO KIV-FLD-NAME
           MOVE 1 TO KIV-FLD-TAB-POSITION
           MOVE "y" TO KIV-FLD-INPUT-STATE
           MOVE 5 TO KIV-FLD-TEXTS-SIZE KIV-FLD-FORMAT-LENGTH
           MOVE "X(10)" TO KIV-FLD-TEXTS(1:5)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-SET-FIELD TO TRUE
           MOVE "SET-FIELD NOTE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 2 TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-DATA-OFFSET
           MOVE 20 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 2 TO KIV-FLD-TAB-POSITION
           MOVE 5 TO KIV-FLD-TEXTS-SIZE KIV-FLD-FORMAT-LENGTH
           MOVE "X(20)" TO KIV-FLD-TEXTS(1:5)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-SET-FIELD TO TRUE
           MOVE "SET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.

       COPY TESTCHK.
