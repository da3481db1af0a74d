      *> A panel with a video field that plays once, displayed and
      *> conversed until the input script presses F1: in kiv the clip
      *> (found along KIVDIR) is opened into the field's window and
      *> played, so the field's letter is now "w" (hold) and its size
      *> the clip's own, 160 x 120 pixels in 8 x 16 cells. In dm6local
      *> nothing plays and the field is unchanged.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. MEDIA-FIELD.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.
       COPY KIVWIN.

       01  WS-WHICH                    PIC 9.
       01  WS-WANT-CLASS               PIC X.
       01  WS-WANT-WIDTH               PIC 999.
       01  WS-WANT-HEIGHT              PIC 999.
       01  WS-DUMMY-DATA               PIC X(2) VALUE SPACES.
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
                   MOVE "w" TO WS-WANT-CLASS
                   MOVE 200 TO WS-WANT-WIDTH
                   MOVE 75 TO WS-WANT-HEIGHT
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
                   MOVE "x" TO WS-WANT-CLASS
                   MOVE 100 TO WS-WANT-WIDTH
                   MOVE 40 TO WS-WANT-HEIGHT
               END-IF
               PERFORM DEFINE-PANEL
               INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
               PERFORM CONVERSE-PANEL
               PERFORM READ-FIELD
               PERFORM END-SESSION
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the video field played and took its clip's size"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE X"3B01" TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL
           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE "CLIP" TO KIV-FLD-NAME
           MOVE 2 TO KIV-FLD-ROW KIV-FLD-COLUMN
           MOVE 10 TO KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           MOVE 40 TO KIV-FLD-HEIGHT-TENTHS
           MOVE "i" TO KIV-FLD-CONTROL-KIND
      *> Video, played once; the clip is named after the value's
      *> first 8 characters, as the panel editor stores it.
           MOVE "x" TO KIV-FLD-DATA-CLASS
           MOVE 15 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "V       RED.OGG" TO KIV-FLD-TEXTS(1:15)
           PERFORM SET-FIELD
           SET KIV-BIND-DATA-AREA TO TRUE
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK WS-DUMMY-DATA
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK WS-DUMMY-DATA
           END-IF.

       READ-FIELD.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           MOVE "CLIP" TO KIV-FLD-NAME
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD CLIP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "image kind after the display" TO WS-LABEL
           MOVE KIV-FLD-DATA-CLASS TO WS-TEXT-GOT
           MOVE WS-WANT-CLASS TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "width in tenths" TO WS-LABEL
           MOVE KIV-FLD-WIDTH-TENTHS TO WS-GOT
           MOVE WS-WANT-WIDTH TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "height in tenths" TO WS-LABEL
           MOVE KIV-FLD-HEIGHT-TENTHS TO WS-GOT
           MOVE WS-WANT-HEIGHT TO WS-WANT
           PERFORM CHECK-VALUE.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="MEDIAWIN"==
           ==:PANEL:== BY =="MEDIA"== ==:COLUMNS:== BY ==40==
           ==:ROWS:== BY ==12==.
       COPY TESTCALL.
       COPY TESTCHK.
