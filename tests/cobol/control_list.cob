      *> A list field whose value is "OCXLIST" shows the registered
      *> controls of the registry file KIV_REGISTRY names, sorted:
      *> Abacus, Mid.Knob, Zoom.Dial. The data's choice (Mid) selects
      *> the item it begins when the panel is shown (the control's value
      *> after a first converse ended by the push button), and in a
      *> second converse the Down key of the input script moves on to the
      *> last control, whose whole item text becomes the data.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CONTROL-LIST.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.

      *> The calls go to kiv (1).
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  LIST-DATA.
           05  LD-CONTROL              PIC X(30) VALUE "Mid".
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-PANEL-WINDOW
           PERFORM DEFINE-PANEL

           PERFORM CONVERSE-LIST
           MOVE "the data's choice unchanged" TO WS-LABEL
           MOVE LD-CONTROL TO WS-TEXT-GOT
           MOVE "Mid" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           MOVE "CONTROL" TO KIV-FLD-NAME
           MOVE 30 TO KIV-FLD-TEXTS-SIZE KIV-FLD-VALUE-LENGTH
           SET KIV-GET-CONTROL-VALUE TO TRUE
           MOVE "GET-CONTROL-VALUE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the item the data's choice begins is selected"
               TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:30) TO WS-TEXT-GOT
           MOVE "Mid.Knob -" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM CONVERSE-LIST

           MOVE "the chosen control in the record" TO WS-LABEL
           MOVE LD-CONTROL TO WS-TEXT-GOT
           MOVE "Zoom.Dial - /opt/ctl/dial.so" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM END-SESSION
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               DISPLAY "record: " LIST-DATA
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the control list showed the registered controls"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       CONVERSE-LIST.
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           PERFORM CONVERSE-PANEL
           MOVE "the push button's key" TO WS-LABEL
           MOVE 316 TO WS-WANT
           PERFORM EXPECT-KEY.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> Exit key F2 (316), the push button's.
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE X"3C01" TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL

      *> The list: its value "OCXLIST" names the list to fill.
           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE "CONTROL" TO KIV-FLD-NAME
           MOVE 3 TO KIV-FLD-ROW
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 7 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "OCXLIST" TO KIV-FLD-TEXTS(1:7)
           PERFORM SET-FILLED-LIST

           PERFORM NEW-FIELD
           MOVE 2 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 8 TO KIV-FLD-ROW
           PERFORM SET-OK-BUTTON
           SET KIV-BIND-DATA-AREA TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK LIST-DATA.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="CTLLIST"==
           ==:PANEL:== BY =="CTLLIST"==
           ==:COLUMNS:== BY ==50== ==:ROWS:== BY ==12==.
