      *> Which window takes a click while a converse runs, through kiv
      *> on the window system with an input script. Window OTHER (left)
      *> holds the button GO; window MAIN (right) has a status bar, so a
      *> companion frame carries it, with the companion panel BUTTONS
      *> (the button PRINT, F5) above MAIN's own panel.
      *> 1. MAIN conversed, window switches off: a click on OTHER's GO
      *>    does nothing, a click on PRINT in the companion ends the
      *>    converse with the companion's key and F5.
      *> 2. OTHER conversed, switches off: a click on MAIN's OK does
      *>    nothing, F2 typed ends it.
      *> 3. OTHER conversed, switches on: the click on MAIN's OK ends it
      *>    as a window switch.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WINDOW-ADMISSION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-PANEL                    PIC X(8).
       01  WS-EXIT-KEY                 PIC S9(4) COMP-5.
       01  WS-EXIT-KEY-BYTES REDEFINES WS-EXIT-KEY PIC X(2).
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
      *> OTHER at the screen's left edge, its panel shown at once.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "OTHER" TO KIV-WIN-NAME
           MOVE 20 TO KIV-WIN-COLUMNS
           MOVE 4 TO KIV-WIN-ROWS
           PERFORM OPEN-WINDOW
           MOVE "OTHERP" TO WS-PANEL
           MOVE 316 TO WS-EXIT-KEY
           PERFORM NEW-PANEL
           MOVE "GO" TO KIV-FLD-NAME
           MOVE 318 TO KIV-FLD-BUTTON-KEY
           PERFORM SET-BUTTON
           MOVE "n" TO KIV-CNV-ACCEPT
           PERFORM CONVERSE-WS-PANEL

      *> MAIN 400 pixels to the right, with a status bar.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "MAIN" TO KIV-WIN-NAME
           MOVE 20 TO KIV-WIN-COLUMNS
           MOVE 4 TO KIV-WIN-ROWS
           MOVE 200 TO KIV-WIN-POSITION-COLUMN
           MOVE 32 TO KIV-WIN-OPTIONS
           PERFORM OPEN-WINDOW
      *> The companion's panel: its cells are pixels.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 200 TO KIV-PAN-WIDTH
           MOVE 30 TO KIV-PAN-HEIGHT
           MOVE "BUTTONS" TO KIV-PAN-NAME
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE 319 TO WS-EXIT-KEY
           MOVE WS-EXIT-KEY-BYTES TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 5 TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 6 TO KIV-FLD-WIDTH
           MOVE 600 TO KIV-FLD-WIDTH-TENTHS
           MOVE 200 TO KIV-FLD-HEIGHT-TENTHS
           MOVE "PRINT" TO KIV-FLD-NAME
           MOVE 319 TO KIV-FLD-BUTTON-KEY
           PERFORM SET-PUSH-BUTTON
           MOVE "MAINP" TO WS-PANEL
           MOVE 317 TO WS-EXIT-KEY
           PERFORM NEW-PANEL
           MOVE "OK" TO KIV-FLD-NAME
           MOVE 317 TO KIV-FLD-BUTTON-KEY
           PERFORM SET-BUTTON
      *> BUTTONS goes into the companion, above MAIN.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "MAIN" TO KIV-WIN-NAME
           MOVE 20 TO KIV-WIN-COLUMNS
           MOVE "BUTTONS" TO KIV-WIN-PANEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-RESIZE-COMPANION TO TRUE
           MOVE "RESIZE-COMPANION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> 1. The click on GO is refused; PRINT ends MAIN's converse.
           MOVE "MAIN" TO KIV-NAME
           PERFORM SELECT-WINDOW
           MOVE "MAINP" TO WS-PANEL
           MOVE LOW-VALUE TO KIV-CNV-ACCEPT
           PERFORM CONVERSE-WS-PANEL
           MOVE "companion key after PRINT" TO WS-LABEL
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE -15 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "PRINT's key" TO WS-LABEL
           MOVE KIV-CNV-COMMAND-VALUE TO WS-GOT
           MOVE 319 TO WS-WANT
           PERFORM CHECK-VALUE

      *> 2. The click on OK is refused; F2 ends OTHER's converse.
           MOVE "OTHER" TO KIV-NAME
           PERFORM SELECT-WINDOW
           MOVE "OTHERP" TO WS-PANEL
           PERFORM CONVERSE-WS-PANEL
           MOVE "F2 after the refused click" TO WS-LABEL
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE 316 TO WS-WANT
           PERFORM CHECK-VALUE

      *> 3. With window switches the click on OK switches to MAIN.
           MOVE "OTHER" TO KIV-NAME
           PERFORM SELECT-WINDOW
           MOVE "y" TO KIV-CNV-SWITCH
           PERFORM CONVERSE-WS-PANEL
           MOVE "window switch after the click" TO WS-LABEL
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE -3 TO WS-WANT
           PERFORM CHECK-VALUE

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "input went only to the windows the converse "
                   "allowed"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       OPEN-WINDOW.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> A panel of 20 x 4 cells named WS-PANEL, ended by WS-EXIT-KEY.
       NEW-PANEL.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 20 TO KIV-PAN-WIDTH
           MOVE 4 TO KIV-PAN-HEIGHT
           MOVE WS-PANEL TO KIV-PAN-NAME
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE WS-EXIT-KEY-BYTES TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL.

       SET-PANEL.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The panel's button in row 1, columns 1 to 10.
       SET-BUTTON.
           MOVE KIV-FLD-NAME TO WS-TEXT-GOT
           MOVE KIV-FLD-BUTTON-KEY TO WS-GOT
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE WS-TEXT-GOT TO KIV-FLD-NAME
           MOVE WS-GOT TO KIV-FLD-BUTTON-KEY
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION KIV-FLD-ROW
                     KIV-FLD-COLUMN
           MOVE 10 TO KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           MOVE 10 TO KIV-FLD-HEIGHT-TENTHS
           PERFORM SET-PUSH-BUTTON.

       SET-PUSH-BUTTON.
           MOVE "p" TO KIV-FLD-CONTROL-KIND
           MOVE 2 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE KIV-FLD-NAME(1:2) TO KIV-FLD-TEXTS(1:2)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-SET-FIELD TO TRUE
           MOVE "SET-FIELD" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       SELECT-WINDOW.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-SELECT-WINDOW TO TRUE
           MOVE "SELECT-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       CONVERSE-WS-PANEL.
           MOVE WS-PANEL TO KIV-CNV-PANEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-DISPLAY-AND-CONVERSE TO TRUE
           MOVE "DISPLAY-AND-CONVERSE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.
       COPY TESTCHK.
